#include "base/dir_iterator.h"

#include <cstdio>
#include <cstring>

#include "base/paths.h"
#include "platform/host.h"

void fromDosStamp(DateTime& out, uint16_t time, uint16_t date) {
  out.second = (time & 0x1F) * 2;
  out.minute = (time >> 5) & 0x3F;
  out.hour = time >> 11;
  out.day = date & 0x1F;
  out.month = (date >> 5) & 0x0F;
  out.year = (date >> 9) + 1980;
}

void fromTimeValue(DateTime& out, time_t t) {
  // localtime_r, unlike localtime, does not look at the zone file again for
  // every entry of a directory.
  struct tm buffer;
  const struct tm* local = localtime_r(&t, &buffer);
  if (local == nullptr) {
    out = DateTime();
    return;
  }
  out.second = local->tm_sec;
  out.minute = local->tm_min;
  out.hour = local->tm_hour;
  out.day = local->tm_mday;
  out.month = local->tm_mon + 1;
  out.year = local->tm_year + 1900;
}

void appendDate(String& out, const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%d-%02d-%02d", t.year, t.month, t.day);
  out.append(text);
}

void appendTime(String& out, const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  out.append(text);
}

int compare(const DateTime& a, const DateTime& b) {
  const int DateTime::*order[] = {&DateTime::year, &DateTime::month,  &DateTime::day,
                                  &DateTime::hour, &DateTime::minute, &DateTime::second};
  for (const int DateTime::*field : order)
    if (a.*field != b.*field) return b.*field - a.*field;
  return 0;
}

// ---- DirIterator -------------------------------------------------------------

static int takeEntry(DirIterator& iterator, const host::FileInfo& info, bool withStatus) {
  iterator.name.assign(info.name.c_str());
  iterator.attributes = info.attributes;
  iterator.size = info.size;
  iterator.executable = info.executable;
  // A search for names alone has no time to convert (the local time is a
  // call of its own per entry).
  if (withStatus) fromTimeValue(iterator.modified, info.modified);
  iterator.device = info.device;
  iterator.inode = info.inode;
  return 0;
}

DirIterator::~DirIterator() { close(); }

void DirIterator::close() {
  if (search != nullptr) host::findClose(search);
  search = nullptr;
}

int DirIterator::findFirst(const char* pattern, int attributeMask) {
  return start(pattern, attributeMask, true);
}

int DirIterator::findNames(const char* pattern) { return start(pattern, 0, false); }

int DirIterator::start(const char* pattern, int attributeMask, bool withStatus) {
  close();
  withStatus_ = withStatus;
  String expanded;
  expandPath(expanded, pattern);
  host::FileInfo info;
  search = withStatus ? host::findFirst(expanded.text(), attributeMask, info)
                      : host::findNames(expanded.text(), info);
  status = search != nullptr ? takeEntry(*this, info, withStatus_) : 1;
  return status;
}

int DirIterator::findNext() {
  host::FileInfo info;
  status = host::findNext(search, info) == 0 ? takeEntry(*this, info, withStatus_) : 1;
  return status;
}

// ---- File status -------------------------------------------------------------

// Names that differ only in letter case are different files on this host:
// they keep their order by bytes among themselves, and only the same name
// twice compares equal (so `unique` after a sort keeps every file).
int FileStatus::compare(const Comparable& other) const {
  const auto* status = dynamic_cast<const FileStatus*>(&other);
  const char* otherName = status != nullptr ? status->name.text() : "";
  const int folded = name.compareNoCase(otherName);
  return folded != 0 ? folded : std::strcmp(name.text(), otherName);
}

FileStatus* fileStatus(const String& name) {
  String path(shortPath(name.text()));
  // A drive or a directory written with its separator names "." inside it.
  if (path.endsWith(":") || path.endsWith("\\") || path.endsWith("/")) path.append('.');
  host::FileInfo info;
  if (host::statPath(path.text(), info) != 0) return nullptr;
  auto* status = new FileStatus;
  status->name = name;
  const int kept = host::AttrDirectory | host::AttrReadOnly;
  status->attributes = static_cast<uint32_t>(info.attributes & kept);
  status->size = info.size;
  fromTimeValue(status->modified, info.modified);
  status->executable = info.executable;
  return status;
}
