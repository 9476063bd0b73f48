// The DOS names of one folder's host names: the read of a whole folder, and
// the machine's own additions and removals where they leave the names as a
// new read would give them.
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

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

std::string_view HostBaseView(std::string_view hostName) {
  size_t dot = hostName.rfind('.');
  return dot == 0 || dot == std::string_view::npos ? hostName : hostName.substr(0, dot);
}

// The case a new file of a base that is not split takes from its first
// name's extension: all lower, all upper, else as written.
FolderNames::LetterCase ExtCaseOf(std::string_view hostName) {
  size_t dot = hostName.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) return {'=', '=', '='};
  bool lower = false, upper = false;
  for (size_t i = dot + 1; i < hostName.size(); ++i) {
    upper |= hostName[i] >= 'A' && hostName[i] <= 'Z';
    lower |= hostName[i] >= 'a' && hostName[i] <= 'z';
  }
  if (lower == upper) return {'=', '=', '='};
  return lower ? FolderNames::LetterCase{'l', 'l', 'l'} : FolderNames::LetterCase{'U', 'U', 'U'};
}

// The case of a twin's first three extension characters, letter by letter;
// one that is no letter takes the case of the nearest letter before it,
// else after it. None when they hold no letter.
std::optional<FolderNames::LetterCase> TwinCaseOf(std::string_view hostName) {
  size_t dot = hostName.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) return std::nullopt;
  FolderNames::LetterCase letters{};
  char last = 0;
  for (size_t i = 0; i < letters.size(); ++i) {
    char c = dot + 1 + i < hostName.size() ? hostName[dot + 1 + i] : '\0';
    if (c >= 'A' && c <= 'Z') last = 'U';
    if (c >= 'a' && c <= 'z') last = 'l';
    letters[i] = last;
  }
  if (!last) return std::nullopt;
  char first = letters[0] ? letters[0] : letters[1] ? letters[1] : letters[2];
  for (char& letter : letters)
    if (!letter) letter = first;
  return letters;
}

// The first of a base's names whose extension holds a letter, which its
// new files take their case from; a name such as a temporary file's
// ("photo.$$$"), whether or not it is there, changes nothing.
std::string_view FirstWithLetters(const std::vector<std::string_view>& hosts) {
  for (std::string_view host : hosts) {
    size_t dot = host.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) continue;
    for (char c : host.substr(dot + 1))
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return host;
  }
  return hosts.front();
}

// Whether two of a base's alias extensions are alike: the base has twins.
bool HasTwins(const std::vector<std::string>& exts) {
  std::vector<std::string> sorted = exts;
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

}  // namespace

std::optional<std::string> FolderNames::hostBaseOf(const Listing& listing, const Group& group) const {
  const NameTable::Entry* first = listing.names.find(group.first);
  if (!first) return std::nullopt;
  return std::string(HostBaseView(listing.names.text(first->host())));
}

// In byte order: every valid 8.3 spelling claims its folded name, and a
// later one that finds it claimed makes its base collide; the 8.3 names of
// bases that do not collide keep their names; all others take aliases.
void FolderNames::build(Listing& listing, Names& names) const {
  const NameTable& table = listing.names;
  std::sort(names.begin(), names.end(),
            [&](const Read& a, const Read& b) { return table.text(a.host) < table.text(b.host); });
  // The valid 8.3 spellings: a name's own bytes, or for a name DOS spells
  // otherwise, bytes kept aside while the folder's names are worked out.
  NameBytes spellings;
  std::unordered_map<uint32_t, NameBytes::Bytes> respelled;
  auto spelling = [&](uint32_t i) {
    auto other = respelled.find(i);
    return other == respelled.end() ? table.text(names[i].host) : spellings.text(other->second);
  };
  std::vector<uint32_t> shortNames;
  for (uint32_t i = 0; i < names.size(); ++i) {
    std::string_view host = table.text(names[i].host);
    std::optional<std::string> exact = spelling_.exact(std::string(host));
    if (!exact || !IsValidShortName(*exact)) continue;
    if (*exact != host) respelled[i] = spellings.store(*exact);
    shortNames.push_back(i);
  }
  std::stable_sort(shortNames.begin(), shortNames.end(),
                   [&](uint32_t a, uint32_t b) { return CompareFolded(spelling(a), spelling(b)) < 0; });
  std::unordered_set<std::string> colliding;
  std::vector<bool> isShort(names.size());
  for (size_t k = 0; k < shortNames.size(); ++k) {
    isShort[shortNames[k]] = true;
    if (k > 0 && CompareFolded(spelling(shortNames[k]), spelling(shortNames[k - 1])) == 0)
      colliding.insert(std::string(HostBaseView(table.text(names[shortNames[k]].host))));
  }
  shortNames = {};
  listing.names.reserve(names.size());
  std::vector<uint32_t> aliased;
  for (uint32_t i = 0; i < names.size(); ++i) {
    if (!isShort[i] || colliding.count(std::string(HostBaseView(table.text(names[i].host))))) {
      if (isShort[i]) ++listing.aliasedShort[FoldDosName(spelling(i))];
      aliased.push_back(i);
      continue;
    }
    std::string exact(spelling(i));
    if (std::optional<std::string> tilde = TildeBase(exact)) ++listing.blocked[*tilde];
    listing.names.insert(names[i].host, exact, names[i].type);
  }
  addAliases(listing, names, aliased);
  for (const std::string& base : colliding) listing.collidingBases.insert(base);
}

namespace {

// One base's names, split by letter case when it has twins: each part
// with its case, parts in the order of their cases, names in byte order.
std::vector<std::pair<FolderNames::LetterCase, std::vector<uint32_t>>> Families(
    const std::vector<std::string_view>& hosts, const std::vector<uint32_t>& members, bool twinned) {
  using LetterCase = FolderNames::LetterCase;
  if (!twinned) return {{ExtCaseOf(FirstWithLetters(hosts)), members}};
  std::map<LetterCase, std::vector<uint32_t>> byCase;
  std::vector<uint32_t> noLetter;
  for (size_t k = 0; k < members.size(); ++k) {
    std::optional<LetterCase> letters = TwinCaseOf(hosts[k]);
    (letters ? byCase[*letters] : noLetter).push_back(members[k]);
  }
  if (byCase.empty()) byCase[{'U', 'U', 'U'}];
  std::vector<uint32_t>& first = byCase.begin()->second;
  first.insert(first.end(), noLetter.begin(), noLetter.end());
  std::sort(first.begin(), first.end());
  return {byCase.begin(), byCase.end()};
}

}  // namespace

// Each base, or each letter case of a base with twins, takes the first
// free number of its alias stem, bases in the order of their first names.
void FolderNames::addAliases(Listing& listing, const Names& names, const std::vector<uint32_t>& aliased) const {
  auto hostOf = [&](uint32_t i) { return listing.names.text(names[i].host); };
  std::vector<uint32_t> byBase = aliased;  // the names of one base side by side, each base in name order
  std::stable_sort(byBase.begin(), byBase.end(),
                   [&](uint32_t a, uint32_t b) { return HostBaseView(hostOf(a)) < HostBaseView(hostOf(b)); });
  std::vector<std::pair<uint32_t, uint32_t>> runs;  // first name, where its base's run starts in byBase
  for (uint32_t k = 0; k < byBase.size(); ++k)
    if (k == 0 || HostBaseView(hostOf(byBase[k])) != HostBaseView(hostOf(byBase[k - 1])))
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
    std::string base(HostBaseView(hostOf(firstName)));
    std::string stem = AliasPartsOf(spelling_.lossy(std::string(hostOf(firstName)))).base;  // of the base part
    std::vector<uint32_t> members;
    std::vector<std::string_view> hosts;
    std::vector<std::string> exts;
    for (uint32_t k = start; k < byBase.size() && HostBaseView(hostOf(byBase[k])) == base; ++k) {
      members.push_back(byBase[k]);
      hosts.push_back(hostOf(byBase[k]));
      exts.push_back(AliasPartsOf(spelling_.lossy(std::string(hosts.back()))).ext);
    }
    bool twinned = HasTwins(exts);
    std::unordered_map<uint32_t, size_t> positionOf;  // of each member, so a base of many names costs what they do
    for (size_t k = 0; k < members.size(); ++k) positionOf.emplace(members[k], k);
    std::vector<std::string>& aliasBases = listing.aliasBases[base];
    for (auto& [letterCase, family] : Families(hosts, members, twinned)) {
      std::string aliasBase = allocate(stem);
      aliasBases.push_back(aliasBase);
      Group& group = listing.groups[aliasBase];
      group.letterCase = letterCase;
      group.twinned = twinned;
      for (uint32_t i : family) {
        const std::string& ext = exts[positionOf.at(i)];
        std::string dos = Joined(aliasBase, ext);
        if (listing.names.contains(dos)) {  // a twin of the same case
          std::string own = allocate(stem);
          aliasBases.push_back(own);
          Group& alone = listing.groups[own];
          dos = Joined(own, ext);
          std::strncpy(alone.first, dos.c_str(), sizeof alone.first - 1);
          alone.letterCase = letterCase;
          alone.twinned = alone.alone = true;
          alone.members = 1;
        } else {
          if (group.members++ == 0) std::strncpy(group.first, dos.c_str(), sizeof group.first - 1);
        }
        listing.names.insert(names[i].host, dos, names[i].type);
      }
    }
  }
}

std::string FolderNames::madeUnder(const Listing& listing, const std::string& hostName) const {
  auto bases = listing.aliasBases.find(HostBaseOf(hostName));
  if (bases == listing.aliasBases.end()) return spelling_.exact(hostName).value_or("");
  return Joined(bases->second.front(), AliasPartsOf(spelling_.lossy(hostName)).ext);
}

const NameTable::Entry* FolderNames::hostEntry(const Listing& listing, std::string_view hostName) const {
  auto holds = [&](const NameTable::Entry* entry) { return entry && listing.names.text(entry->host()) == hostName; };
  std::optional<std::string> spelled = spelling_.exact(std::string(hostName));
  if (spelled && IsValidShortName(*spelled)) {
    const NameTable::Entry* entry = listing.names.find(FoldDosName(*spelled));
    if (holds(entry)) return entry;
  }
  auto bases = listing.aliasBases.find(std::string(HostBaseView(hostName)));
  if (bases == listing.aliasBases.end()) return nullptr;
  std::string ext = AliasPartsOf(spelling_.lossy(std::string(hostName))).ext;
  for (const std::string& aliasBase : bases->second) {
    const NameTable::Entry* entry = listing.names.find(Joined(aliasBase, ext));
    if (holds(entry)) return entry;
  }
  return nullptr;
}

FolderNames::Entry FolderNames::viewOf(const Listing& listing, const NameTable::Entry& entry) {
  return Entry{listing.names.text(entry.host()), listing.names.text(entry.dos()), entry.type};
}

std::optional<std::string> FolderNames::familyOf(const Listing& listing, const std::string& hostBase,
                                                 const std::optional<LetterCase>& letterCase) const {
  auto bases = listing.aliasBases.find(hostBase);
  if (bases == listing.aliasBases.end()) return std::nullopt;
  for (const std::string& aliasBase : bases->second) {
    const Group& group = listing.groups.at(aliasBase);
    if (!group.alone && (!letterCase || group.letterCase == *letterCase)) return aliasBase;
  }
  return std::nullopt;
}

// A name the machine added under a DOS name: a valid 8.3 name that nothing
// else folds to keeps it, unless its base goes by aliases for a collision;
// any other joins the base of the alias it was made under, in the part of
// its letter case when the base has twins. A new aliased base or part, or a
// name whose DOS name is taken, would number others anew: false, and the
// list is read again.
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
    std::string aliasBase = found->first;
    if (found->second.twinned) {
      std::optional<std::string> family = familyOf(listing, HostBaseOf(hostName), TwinCaseOf(hostName));
      if (!family) return false;
      aliasBase = *family;
    }
    group = &listing.groups.at(aliasBase);
    dos = Joined(aliasBase, AliasPartsOf(spelling_.lossy(hostName)).ext);
  }
  if (const NameTable::Entry* same = listing.names.find(dos))
    return listing.names.text(same->host()) == hostName;  // a file replaced in place
  // An 8.3 spelling another name folds to: a plain name's base would go by
  // aliases, or a name keeping its own might. Names that all go by aliases
  // already change no base.
  if (isShort && (plain ? listing.aliasedShort.count(folded) > 0 : listing.names.contains(folded)))
    return false;
  if (plain) {
    std::optional<std::string> tilde = TildeBase(*spelled);
    if (tilde && listing.groups.count(*tilde)) return false;
    if (tilde) ++listing.blocked[*tilde];
    listing.names.insert(listing.names.store(hostName), *spelled, type);
    return true;
  }
  ++group->members;
  if (isShort) ++listing.aliasedShort[folded];
  listing.names.insert(listing.names.store(hostName), dos, type);
  return true;
}

// A name the machine removed, under a DOS name or another twin's alias:
// false when others' names may depend on it (the first of its group, one
// of a collision's spellings, a twin that may leave its base without twins).
bool FolderNames::remove(Listing& listing, const std::string& hostName, const std::string& dosName) const {
  if (hostName.empty() || hostName[0] == '.') return true;
  const NameTable::Entry* entry = listing.names.find(FoldDosName(dosName));
  if (!entry || listing.names.text(entry->host()) != hostName) entry = hostEntry(listing, hostName);
  if (!entry) return false;
  std::optional<std::string> spelled = spelling_.exact(hostName);
  std::string folded = FoldDosName(listing.names.text(entry->dos()));
  bool isShort = spelled && IsValidShortName(*spelled);
  if (isShort && FoldDosName(*spelled) == folded) {  // kept its 8.3 name
    if (listing.aliasedShort.count(folded)) return false;
    if (std::optional<std::string> tilde = TildeBase(*spelled)) {
      auto count = listing.blocked.find(*tilde);
      if (count == listing.blocked.end() || count->second <= 1) return false;
      --count->second;
    }
    listing.names.erase(entry);
    return true;
  }
  // An aliased 8.3 spelling that no other name folds to ends no collision.
  std::string shortFolded = isShort ? FoldDosName(*spelled) : "";
  if (isShort) {
    auto count = listing.aliasedShort.find(shortFolded);
    if (count == listing.aliasedShort.end() || count->second != 1 || listing.names.contains(shortFolded))
      return false;
  }
  auto group = listing.groups.find(folded.substr(0, folded.find('.')));
  if (group == listing.groups.end() || group->second.members <= 1 || folded == group->second.first) return false;
  if (group->second.twinned && !noTwinOf(listing, hostName)) return false;
  --group->second.members;
  if (isShort) listing.aliasedShort.erase(shortFolded);
  listing.names.erase(entry);
  return true;
}

// Whether a name of a base with twins can go without changing its base's
// parts: it has no letter to choose a part by, and no other name of the
// base has its extension.
bool FolderNames::noTwinOf(const Listing& listing, const std::string& hostName) const {
  if (TwinCaseOf(hostName)) return false;
  auto bases = listing.aliasBases.find(HostBaseOf(hostName));
  if (bases == listing.aliasBases.end()) return false;
  std::string ext = AliasPartsOf(spelling_.lossy(hostName)).ext;
  for (const std::string& aliasBase : bases->second) {
    const NameTable::Entry* entry = listing.names.find(Joined(aliasBase, ext));
    if (entry && listing.names.text(entry->host()) != hostName) return false;
  }
  return true;
}

}  // namespace machine
