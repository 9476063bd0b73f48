// The DOS names of one folder's host names: the read of a whole folder, and
// the machine's own additions and removals where they leave the names as a
// new read would give them.
#include <algorithm>
#include <unordered_set>

#include "machine/dos_names.h"
#include "machine/folder_names.h"

namespace machine {

namespace {

// "BASE~N" and the extension, joined with a dot when there is one.
std::string Joined(const std::string& aliasBase, const std::string& ext) {
  return ext.empty() ? aliasBase : aliasBase + "." + ext;
}

// The folded base of an 8.3 name, when it holds a "~" and so may stand in an alias's way.
std::optional<std::string> TildeBase(const std::string& shortName) {
  std::string base = FoldDosName(shortName.substr(0, shortName.find('.')));
  if (base.find('~') == std::string::npos) return std::nullopt;
  return base;
}

// The case of a name's extension letters.
FolderNames::ExtCase ExtCaseOf(const std::string& hostName) {
  size_t dot = hostName.rfind('.');
  if (dot == 0 || dot == std::string::npos) return FolderNames::ExtCase::Mixed;
  bool lower = false, upper = false;
  for (size_t i = dot + 1; i < hostName.size(); ++i) {
    upper |= hostName[i] >= 'A' && hostName[i] <= 'Z';
    lower |= hostName[i] >= 'a' && hostName[i] <= 'z';
  }
  if (lower == upper) return FolderNames::ExtCase::Mixed;
  return lower ? FolderNames::ExtCase::Lower : FolderNames::ExtCase::Upper;
}

}  // namespace

// In byte order: every valid 8.3 spelling claims its folded name, and a
// later one that finds it claimed makes its base collide; the 8.3 names of
// bases that do not collide keep their names; all others take aliases, each
// base the first free number of its alias stem.
void FolderNames::build(Listing& listing, std::vector<std::pair<std::string, unsigned char>>& names) const {
  std::sort(names.begin(), names.end());
  std::vector<std::optional<std::string>> spelled(names.size());
  std::vector<std::string> folded(names.size());  // of valid 8.3 spellings
  std::unordered_set<std::string> claimed, colliding;
  for (size_t i = 0; i < names.size(); ++i) {
    spelled[i] = spelling_.exact(names[i].first);
    if (!spelled[i] || !IsValidShortName(*spelled[i])) continue;
    folded[i] = FoldDosName(*spelled[i]);
    if (!claimed.insert(folded[i]).second) colliding.insert(HostBaseOf(names[i].first));
  }
  claimed.clear();
  std::vector<size_t> aliased;
  for (size_t i = 0; i < names.size(); ++i) {
    if (folded[i].empty() || colliding.count(HostBaseOf(names[i].first))) {
      aliased.push_back(i);
      continue;
    }
    if (std::optional<std::string> tilde = TildeBase(*spelled[i])) ++listing.blocked[*tilde];
    listing.byDos.emplace(folded[i], Entry{std::move(names[i].first), std::move(*spelled[i]), names[i].second});
  }
  std::unordered_map<std::string, unsigned> next;  // the next number to try for an alias stem
  auto allocate = [&](const std::string& stem) {
    unsigned& n = next[stem];
    for (n = std::max(n, 1u);; ++n) {
      std::string base = MakeAlias(AliasParts{stem, ""}, n);
      if (!listing.blocked.count(base) && !listing.bases.count(base)) return base;
    }
  };
  for (size_t i : aliased) {
    std::string& host = names[i].first;
    std::string hostBase = HostBaseOf(host);
    AliasParts parts = AliasPartsOf(spelling_.lossy(host));
    Group& group = listing.groups[hostBase];
    if (group.aliasBase.empty()) {
      group.aliasBase = allocate(parts.base);
      group.colliding = colliding.count(hostBase) > 0;
      group.extCase = ExtCaseOf(host);
      listing.bases.emplace(group.aliasBase, hostBase);
    }
    std::string dos = Joined(group.aliasBase, parts.ext);
    if (listing.byDos.count(dos)) {  // two extensions of one base that DOS spells alike
      std::string own = allocate(parts.base);
      listing.bases.emplace(own, hostBase);
      dos = Joined(own, parts.ext);
    }
    ++group.members;
    if (!folded[i].empty()) ++listing.aliasedShort[folded[i]];
    listing.byDos.emplace(dos, Entry{std::move(host), dos, names[i].second});
  }
}

// A name the machine added: a valid 8.3 name that nothing else folds to
// keeps it, unless its base goes by an alias for a collision; any other joins
// the aliases of its base. A new aliased base, or a name whose DOS name is
// taken, would number others anew: false, and the list is read again.
bool FolderNames::add(Listing& listing, const std::string& hostName, unsigned char type) const {
  if (hostName.empty() || hostName[0] == '.') return true;
  std::optional<std::string> spelled = spelling_.exact(hostName);
  bool isShort = spelled && IsValidShortName(*spelled);
  auto group = listing.groups.find(HostBaseOf(hostName));
  bool plain = isShort && (group == listing.groups.end() || !group->second.colliding);
  if (!plain && group == listing.groups.end()) return false;
  std::string folded = isShort ? FoldDosName(*spelled) : "";
  std::string dos = plain ? folded : Joined(group->second.aliasBase, AliasPartsOf(spelling_.lossy(hostName)).ext);
  auto same = listing.byDos.find(dos);
  if (same != listing.byDos.end()) return same->second.host == hostName;  // a file replaced in place
  if (isShort && (listing.aliasedShort.count(folded) || (!plain && listing.byDos.count(folded)))) return false;
  if (plain) {
    std::optional<std::string> tilde = TildeBase(*spelled);
    if (tilde && listing.bases.count(*tilde)) return false;
    if (tilde) ++listing.blocked[*tilde];
    listing.byDos.emplace(folded, Entry{hostName, *spelled, type});
    return true;
  }
  ++group->second.members;
  if (isShort) ++listing.aliasedShort[folded];
  listing.byDos.emplace(dos, Entry{hostName, dos, type});
  return true;
}

// A name the machine removed: false when others' names may depend on it.
bool FolderNames::remove(Listing& listing, const std::string& hostName) const {
  if (hostName.empty() || hostName[0] == '.') return true;
  std::optional<std::string> spelled = spelling_.exact(hostName);
  if (spelled && IsValidShortName(*spelled)) {
    std::string folded = FoldDosName(*spelled);
    auto entry = listing.byDos.find(folded);
    if (entry == listing.byDos.end() || entry->second.host != hostName) return false;
    if (listing.aliasedShort.count(folded)) return false;
    if (std::optional<std::string> tilde = TildeBase(*spelled)) {
      auto count = listing.blocked.find(*tilde);
      if (count == listing.blocked.end() || count->second <= 1) return false;
      --count->second;
    }
    listing.byDos.erase(entry);
    return true;
  }
  auto group = listing.groups.find(HostBaseOf(hostName));
  if (group == listing.groups.end() || group->second.members <= 1) return false;
  auto entry = listing.byDos.find(Joined(group->second.aliasBase, AliasPartsOf(spelling_.lossy(hostName)).ext));
  if (entry == listing.byDos.end() || entry->second.host != hostName) return false;
  --group->second.members;
  listing.byDos.erase(entry);
  return true;
}

}  // namespace machine
