// Find first and find next. The names of the directory that match the pattern are taken at the
// first call, in DOS-name order ("." and ".." first, and only below a root); each call then
// returns the next one whose attributes the search allows: normal files always, hidden, system
// and directory entries only when asked for. A volume-label search looks at labels alone; no
// drive of this machine has one.
#include <algorithm>
#include <ctime>

#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {

using dos_internal::DirectoryEntry;
using dos_internal::EntryKind;
using dos_internal::Location;
using dos_internal::Search;

namespace {

constexpr uint8_t kOnlyWhenAsked = dos::kHidden | dos::kSystem | dos::kDirectory;

int Rank(const std::string& name) {
  if (name == ".") return 0;
  if (name == "..") return 1;
  return 2;
}

// The order in which a search returns names.
bool ComesBefore(const std::string& a, const std::string& b) {
  const int rankA = Rank(a), rankB = Rank(b);
  return rankA != rankB ? rankA < rankB : a < b;
}

bool IsLabelSearch(uint8_t attributes) {
  return (attributes & ~(dos::kReadOnly | dos::kArchive)) == dos::kVolumeLabel;
}

Search MakeSearch(const Dos::Impl& dos, uint8_t drive, const std::vector<std::string>& directory,
                  const std::string& hostDirectory, std::string_view patternForm,
                  uint8_t attributes) {
  Search search;
  search.drive = drive;
  search.hostDirectory = hostDirectory;
  if (!directory.empty() && (attributes & dos::kDirectory) != 0) {
    std::vector<std::string> parent(directory.begin(), directory.end() - 1);
    dos.ResolveDirectory(drive, parent, &search.parentHostDirectory);
    for (const char* dots : {".", ".."}) {
      if (dos::MatchesPattern(patternForm, dos::DirectoryForm(dots))) {
        search.entries.push_back({dots, dots});
      }
    }
  }
  for (DirectoryEntry& entry : dos.VisibleEntries(hostDirectory)) {
    if (dos::MatchesPattern(patternForm, dos::DirectoryForm(entry.dosName))) {
      search.entries.push_back(std::move(entry));
    }
  }
  return search;
}

void Fill(const std::string& name, uint8_t attributes, const host::EntryStatus& st,
          dos::FindData* data) {
  std::tm local{};
  localtime_r(&st.modified, &local);
  data->attributes = attributes;
  data->time = dos::PackTime(local);
  data->date = dos::PackDate(local);
  data->size =
      st.IsDirectory() ? 0 : static_cast<uint32_t>(std::min<uint64_t>(st.sizeBytes, 0xFFFFFFFFULL));
  data->name = name;
}

// Puts the search just after `name`, in the order it returns names.
void SkipThrough(Search& search, const std::string& name) {
  search.next = 0;
  while (search.next < search.entries.size() &&
         !ComesBefore(name, search.entries[search.next].dosName)) {
    ++search.next;
  }
}

// The next entry of the search that exists now and that the attributes allow.
bool NextMatch(const Dos::Impl& dos, Search& search, uint8_t allowed, dos::FindData* data) {
  while (search.next < search.entries.size()) {
    const DirectoryEntry& entry = search.entries[search.next++];
    host::EntryStatus st;
    if (Rank(entry.dosName) < 2) {
      const std::string& path =
          entry.dosName == "." ? search.hostDirectory : search.parentHostDirectory;
      if (!host::StatusOf(path, &st)) continue;
      Fill(entry.dosName, dos::kDirectory, st, data);
      search.lastName = entry.dosName;
      return true;
    }
    std::string real;
    const EntryKind kind = dos.Classify(
        search.drive, host::JoinPath(search.hostDirectory, entry.hostName), &real, &st);
    if (kind != EntryKind::kFile && kind != EntryKind::kDirectory) continue;
    const uint8_t attributes = dos.AttributesOf(real, st);
    if ((attributes & kOnlyWhenAsked & ~allowed) != 0) continue;
    Fill(entry.dosName, attributes, st, data);
    search.lastName = entry.dosName;
    return true;
  }
  return false;
}

}  // namespace

uint16_t Dos::FindFirst(std::string_view pattern, uint8_t attributes, dos::FindData* data) {
  impl_->machine.Service();
  Location directory;
  std::string last;
  if (const uint16_t error = impl_->LocatePattern(pattern, &directory, &last)) return error;
  // A search that matches nothing in an existing directory ends as DOS ends it: "no more
  // files" (12h), not "file not found"; programs test for 12h to tell an empty list.
  if (IsLabelSearch(attributes)) return dos::kNoMoreFiles;
  const std::string form = dos::PatternForm(last);
  if (form.empty()) return dos::kFileNotFound;

  Search search = MakeSearch(*impl_, directory.drive, directory.directory, directory.hostDirectory,
                             form, attributes);
  search.id = impl_->nextSearchId++;
  if (impl_->nextSearchId == 0) impl_->nextSearchId = 1;
  data->searchId = search.id;
  directory.name.clear();
  data->searchDirectory = impl_->DosPathOfLocation(directory);
  data->searchPattern = form;
  data->searchAttributes = attributes;
  if (!NextMatch(*impl_, search, attributes, data)) return dos::kNoMoreFiles;
  // Like the DTA, a search needs no closing: the oldest snapshots go, and a search whose
  // snapshot went is taken up again after the name it returned last.
  if (impl_->searches.size() >= dos_internal::kMaxSearches) impl_->searches.pop_front();
  impl_->searches.push_back(std::move(search));
  return dos::kOk;
}

uint16_t Dos::FindNext(dos::FindData* data) {
  impl_->machine.Service();
  if (data->searchId == 0 || data->searchPattern.size() != 11) return dos::kNoMoreFiles;
  auto& searches = impl_->searches;
  auto it = std::find_if(searches.begin(), searches.end(),
                         [&](const Search& s) { return s.id == data->searchId; });
  if (it == searches.end()) {
    Location directory;
    if (impl_->Locate(data->searchDirectory, &directory) != dos::kOk ||
        directory.kind != EntryKind::kDirectory) {
      return dos::kNoMoreFiles;
    }
    std::vector<std::string> components = directory.directory;
    if (!directory.name.empty()) components.push_back(directory.name);
    Search search = MakeSearch(*impl_, directory.drive, components, directory.hostPath,
                               data->searchPattern, data->searchAttributes);
    search.id = data->searchId;
    SkipThrough(search, data->name);
    search.lastName = data->name;
    if (searches.size() >= dos_internal::kMaxSearches) searches.pop_front();
    searches.push_back(std::move(search));
    it = searches.end() - 1;
  } else if (it->lastName != data->name) {
    // A copy of the record that went its own way, or an earlier copy taken up again.
    SkipThrough(*it, data->name);
  }
  if (!NextMatch(*impl_, *it, data->searchAttributes, data)) {
    searches.erase(it);
    return dos::kNoMoreFiles;
  }
  return dos::kOk;
}

}  // namespace pc
