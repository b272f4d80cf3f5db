// Directory searches, file status and time stamps.
#pragma once

#include <cstdint>
#include <ctime>

#include "base/vector.h"

namespace host { class DirSearch; }

struct DateTime {
  int second = 0;
  int minute = 0;
  int hour = 0;
  int day = 0;
  int month = 0;
  int year = 0;
};

void fromDosStamp(DateTime& out, uint16_t time, uint16_t date);
void fromTimeValue(DateTime& out, time_t t);
class String;
// The date as "2024-03-05" and the time of day as "09:05:07", appended.
void appendDate(String& out, const DateTime& t);
void appendTime(String& out, const DateTime& t);
// b's value minus a's in the first differing field (year first).
int compare(const DateTime& a, const DateTime& b);

// Walks the entries that match a pattern.
class DirIterator : public Iterator {
 public:
  DirIterator() = default;
  DirIterator(const DirIterator&) = delete;
  DirIterator& operator=(const DirIterator&) = delete;
  ~DirIterator() override;

  int findFirst(const char* pattern, int attributeMask);
  int findFirst(const String& pattern, int mask) { return findFirst(pattern.text(), mask); }
  // findFirst over every entry that fills in the names alone; the other
  // fields stay zero. For a listing that needs nothing but the names.
  int findNames(const char* pattern);
  int findNext();
  void next() override { findNext(); }
  // The current name, or null when the walk is over.
  Object* current() override { return status == 0 ? &name : nullptr; }

  int status = 1;
  int attributes = 0;
  uint32_t size = 0;
  String name;
  DateTime modified;
  // The host marks the entry as a program the user may run.
  bool executable = false;
  // Equal for two entries that are the same directory (through a link).
  uint64_t device = 0;
  uint64_t inode = 0;

 private:
  void close();
  int start(const char* pattern, int attributeMask, bool withStatus);
  host::DirSearch* search = nullptr;
  bool withStatus_ = true;
};

class FileStatus : public Comparable {
 public:
  // Orders by name, ASCII case ignored; names equal but for case by
  // their bytes. 0 only for the same bytes.
  int compare(const Comparable& other) const override;

  String name;
  uint32_t attributes = 0;
  uint32_t size = 0;
  DateTime modified;
  // The host's execute mark of a regular file.
  bool executable = false;
};

// A new FileStatus for the name, or null when it does not exist.
FileStatus* fileStatus(const String& name);
