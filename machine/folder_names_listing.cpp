// The DOS names of one folder's host names: the read of a whole folder, and
// the machine's own additions and removals where they leave the names as a
// new read would give them.
#include <algorithm>
#include <cstring>

#include "machine/dos_names.h"
#include "machine/folder_names.h"

namespace machine {

namespace {

using Names = std::vector<std::pair<std::string, unsigned char>>;

// "BASE~N" and the extension, joined with a dot when there is one.
std::string Joined(const std::string& aliasBase, const std::string& ext) {
  return ext.empty() ? aliasBase : aliasBase + "." + ext;
}

// An entry; a DOS name is at most 12 bytes.
FolderNames::Entry MakeEntry(std::string host, std::string_view dos, unsigned char type) {
  FolderNames::Entry entry{std::move(host), {}, type};
  std::memcpy(entry.dos, dos.data(), std::min<size_t>(dos.size(), sizeof entry.dos - 1));
  return entry;
}

// The folded base of an 8.3 name, when it holds a "~" and so may stand in an alias's way.
std::optional<std::string> TildeBase(const std::string& shortName) {
  std::string base = FoldDosName(shortName.substr(0, shortName.find('.')));
  if (base.find('~') == std::string::npos) return std::nullopt;
  return base;
}

std::string_view HostBaseView(std::string_view hostName) {
  size_t dot = hostName.rfind('.');
  return dot == 0 || dot == std::string_view::npos ? hostName : hostName.substr(0, dot);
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

std::optional<std::string> FolderNames::hostBaseOf(const Listing& listing, const Group& group) const {
  auto first = listing.byDos.find(std::string_view(group.first));
  if (first == listing.byDos.end()) return std::nullopt;
  return HostBaseOf(first->host);
}

// In byte order: every valid 8.3 spelling claims its folded name, and a
// later one that finds it claimed makes its base collide; the 8.3 names of
// bases that do not collide keep their names; all others take aliases.
void FolderNames::build(Listing& listing, Names& names) const {
  std::sort(names.begin(), names.end());
  std::vector<std::pair<std::string, uint32_t>> folded;  // of valid 8.3 spellings, with their places
  for (uint32_t i = 0; i < names.size(); ++i) {
    std::optional<std::string> spelled = spelling_.exact(names[i].first);
    if (spelled && IsValidShortName(*spelled)) folded.emplace_back(FoldDosName(*spelled), i);
  }
  std::sort(folded.begin(), folded.end());
  std::unordered_set<std::string> colliding;
  std::vector<bool> isShort(names.size());
  for (size_t k = 0; k < folded.size(); ++k) {
    isShort[folded[k].second] = true;
    if (k > 0 && folded[k].first == folded[k - 1].first) colliding.insert(HostBaseOf(names[folded[k].second].first));
  }
  folded = {};
  std::vector<uint32_t> aliased;
  for (uint32_t i = 0; i < names.size(); ++i) {
    if (!isShort[i] || colliding.count(std::string(HostBaseView(names[i].first)))) {
      aliased.push_back(i);
      continue;
    }
    std::string spelled = *spelling_.exact(names[i].first);
    if (std::optional<std::string> tilde = TildeBase(spelled)) ++listing.blocked[*tilde];
    listing.byDos.insert(MakeEntry(std::move(names[i].first), spelled, names[i].second));
  }
  for (uint32_t i : aliased) {
    std::optional<std::string> spelled = spelling_.exact(names[i].first);
    if (isShort[i]) ++listing.aliasedShort[FoldDosName(*spelled)];
  }
  addAliases(listing, names, aliased);
  for (const std::string& base : colliding) listing.collidingBases.insert(base);
}

// Each base takes the first free number of its alias stem, bases in the
// order of their first names.
void FolderNames::addAliases(Listing& listing, Names& names, const std::vector<uint32_t>& aliased) const {
  std::vector<uint32_t> byBase = aliased;  // the names of one base side by side, each base in name order
  std::stable_sort(byBase.begin(), byBase.end(), [&](uint32_t a, uint32_t b) {
    return HostBaseView(names[a].first) < HostBaseView(names[b].first);
  });
  std::vector<std::pair<uint32_t, uint32_t>> runs;  // first name, where its base's run starts in byBase
  for (uint32_t k = 0; k < byBase.size(); ++k)
    if (k == 0 || HostBaseView(names[byBase[k]].first) != HostBaseView(names[byBase[k - 1]].first))
      runs.emplace_back(byBase[k], k);
  std::sort(runs.begin(), runs.end());
  std::unordered_map<std::string, unsigned> next;  // the next number to try for an alias stem
  auto allocate = [&](const std::string& stem) {
    unsigned& n = next[stem];
    for (n = std::max(n, 1u);; ++n) {
      std::string base = MakeAlias(AliasParts{stem, ""}, n);
      if (!listing.blocked.count(base) && !listing.groups.count(base)) return base;
    }
  };
  for (const auto& [firstName, start] : runs) {
    std::string base(HostBaseView(names[firstName].first));  // the names are moved out below
    std::string stem = AliasPartsOf(spelling_.lossy(names[firstName].first)).base;  // of the base part
    std::string aliasBase = allocate(stem);
    Group& group = listing.groups[aliasBase];
    group.extCase = ExtCaseOf(names[firstName].first);
    for (uint32_t k = start; k < byBase.size() && HostBaseView(names[byBase[k]].first) == base; ++k) {
      std::string& host = names[byBase[k]].first;
      std::string dos = Joined(aliasBase, AliasPartsOf(spelling_.lossy(host)).ext);
      if (listing.byDos.count(std::string_view(dos))) {  // two extensions of one base that DOS spells alike
        std::string own = allocate(stem);
        Group& alone = listing.groups[own];
        dos = Joined(own, AliasPartsOf(spelling_.lossy(host)).ext);
        std::strncpy(alone.first, dos.c_str(), sizeof alone.first - 1);
        alone.extCase = group.extCase;
        alone.members = 1;
      } else {
        if (group.members++ == 0) std::strncpy(group.first, dos.c_str(), sizeof group.first - 1);
      }
      listing.byDos.insert(MakeEntry(std::move(host), dos, names[byBase[k]].second));
    }
  }
}

// A name the machine added under a DOS name: a valid 8.3 name that nothing
// else folds to keeps it, unless its base goes by aliases for a collision;
// any other joins the base of the alias it was made under. A new aliased
// base, or a name whose DOS name is taken, would number others anew: false,
// and the list is read again.
bool FolderNames::add(Listing& listing, const std::string& hostName, unsigned char type,
                      const std::string& dosName) const {
  if (hostName.empty() || hostName[0] == '.') return true;
  std::optional<std::string> spelled = spelling_.exact(hostName);
  bool isShort = spelled && IsValidShortName(*spelled);
  bool plain = isShort && !listing.collidingBases.count(HostBaseOf(hostName));
  std::string folded = isShort ? FoldDosName(*spelled) : "";
  std::string dos = folded;
  Group* group = nullptr;
  if (!plain) {
    std::string made = FoldDosName(dosName);
    auto found = listing.groups.find(made.substr(0, made.find('.')));
    if (found == listing.groups.end() || hostBaseOf(listing, found->second) != HostBaseOf(hostName)) return false;
    group = &found->second;
    dos = Joined(found->first, AliasPartsOf(spelling_.lossy(hostName)).ext);
  }
  auto same = listing.byDos.find(std::string_view(dos));
  if (same != listing.byDos.end()) return same->host == hostName;  // a file replaced in place
  if (isShort && (listing.aliasedShort.count(folded) || (!plain && listing.byDos.count(std::string_view(folded)))))
    return false;
  if (plain) {
    std::optional<std::string> tilde = TildeBase(*spelled);
    if (tilde && listing.groups.count(*tilde)) return false;
    if (tilde) ++listing.blocked[*tilde];
    listing.byDos.insert(MakeEntry(hostName, *spelled, type));
    return true;
  }
  ++group->members;
  if (isShort) ++listing.aliasedShort[folded];
  listing.byDos.insert(MakeEntry(hostName, dos, type));
  return true;
}

// A name the machine removed under a DOS name: false when others' names may
// depend on it.
bool FolderNames::remove(Listing& listing, const std::string& hostName, const std::string& dosName) const {
  if (hostName.empty() || hostName[0] == '.') return true;
  auto entry = listing.byDos.find(std::string_view(FoldDosName(dosName)));
  if (entry == listing.byDos.end() || entry->host != hostName) return false;
  std::optional<std::string> spelled = spelling_.exact(hostName);
  std::string folded = FoldDosName(entry->dosName());
  if (spelled && IsValidShortName(*spelled) && FoldDosName(*spelled) == folded) {  // kept its 8.3 name
    if (listing.aliasedShort.count(folded)) return false;
    if (std::optional<std::string> tilde = TildeBase(*spelled)) {
      auto count = listing.blocked.find(*tilde);
      if (count == listing.blocked.end() || count->second <= 1) return false;
      --count->second;
    }
    listing.byDos.erase(entry);
    return true;
  }
  if (spelled && IsValidShortName(*spelled)) return false;  // a collision's alias
  auto group = listing.groups.find(folded.substr(0, folded.find('.')));
  if (group == listing.groups.end() || group->second.members <= 1 || folded == group->second.first) return false;
  --group->second.members;
  listing.byDos.erase(entry);
  return true;
}

}  // namespace machine
