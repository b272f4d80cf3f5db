// list (also ls): files and directories one per line, in long form or in
// columns, sorted by name, time or size, recursively on request, coloured
// when the output is a terminal.
#include "commands/list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "base/colors.h"
#include "base/path_search.h"
#include "base/scan.h"
#include "shell/name_tables.h"
#include "base/wildcard.h"
#include "commands/builtins.h"
#include "platform/host.h"

namespace {

// Option letters, one bit each; r, t and S set the order instead.
const int FlagLong = 1;
const int FlagAll = 2;
const int FlagOne = 4;
const int FlagRecurse = 8;

// Read-only, hidden, system, directory and archive: every entry.
const int AnyEntry = 0x37;

const char* const defaultColors[ListColorCount] = {
    "\x1b[37;1m", "\x1b[32;1m", "\x1b[31m", "\x1b[34m", "\x1b[35;1m", "\x1b[33;1m", "\x1b[0m",
};
const char* const colorKeys[ListColorCount] = {"fi", "di", "sy", "hi", "ex", "ro", "ec"};

// The two-letter keys of the host's usual LS_COLORS; those that are not
// also keys of ours are accepted and ignored.
const char* const hostColorKeys[] = {"lc", "rc", "ec", "rs", "no", "fi", "di", "ln",
                                     "pi", "so", "bd", "cd", "mi", "or", "ex", "do",
                                     "su", "sg", "st", "ow", "tw", "ca", "mh", "cl"};

// Ctrl-C sets the shell's interrupt flag while the command runs. At the
// prompt the flag is the shell's, which stops the rest of the work too;
// elsewhere (a start-up script, -c) the keys get their default effect back
// afterwards and the flag is dropped.
class InterruptWatch {
 public:
  InterruptWatch() : before(host::watchInterrupts(true)) {}
  ~InterruptWatch() {
    if (before) return;
    host::watchInterrupts(false);
    host::clearInterrupt();
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  bool before;
};

// Appends, doubling the room as the list fills: a directory may hold tens
// of thousands of entries.
void keep(Vector& list, Object* element) {
  if (list.appendAmortized(element) != 0) delete element;
}

// ---- Colours -----------------------------------------------------------------

int colorSlot(const String& key) {
  for (int i = 0; i < ListColorCount; ++i)
    if (key == colorKeys[i]) return i;
  return -1;
}

bool isHostColorKey(const String& key) {
  for (const char* known : hostColorKeys)
    if (key == known) return true;
  return false;
}

// ---- One listing -------------------------------------------------------------

typedef std::pair<uint64_t, uint64_t> DirectoryIdentity;

struct Listing {
  Listing(Writer& output, const ListPalette& colors)
      : out(output), palette(colors), terminal(output.isTerminal() != 0) {}

  // "/" for a directory, "*" for a program, else 0.
  char markOf(const FileStatus& item) const {
    if (item.attributes & host::AttrDirectory) return '/';
    return programs.runs(item.name, item.executable) ? '*' : 0;
  }
  // A name as the listing shows it: on a terminal its control bytes as ^X,
  // so that a name can never drive the screen; elsewhere as it is.
  String shown(const String& name) const { return terminal ? caretName(name.text()) : name; }

  Writer& out;
  const ListPalette& palette;
  const bool terminal;
  int flags = 0;
  ListComparator order;
  const ProgramNames programs{suffixAssociated};
  // Directories listed or queued, so a link back up is not descended.
  std::set<DirectoryIdentity> seen;
};

void appendColored(String& line, const Listing& listing, const FileStatus& item, char mark) {
  if (listing.terminal) line.append(listing.palette.colorFor(item, mark == '*'));
  line.append(listing.shown(item.name));
  if (listing.terminal) line.append(listing.palette[ColorEnd]);
  if (mark != 0) line.append(mark);
}

void printOnePerLine(const Listing& listing, const Vector& list) {
  for (int i = 0; i < list.count(); ++i)
    listing.out.write(listing.shown(static_cast<FileStatus*>(list.at(i))->name).text()).put('\n');
}

// Appends `value` in decimal, at least `width` places wide, filled on the
// left with `fill`.
String& appendPadded(String& line, uint32_t value, int width, char fill) {
  char digits[16];
  int start = sizeof digits;
  do digits[--start] = static_cast<char>('0' + value % 10);
  while ((value /= 10) != 0);
  while (start > static_cast<int>(sizeof digits) - width) digits[--start] = fill;
  return line.append(digits + start, static_cast<int>(sizeof digits) - start);
}

void printLong(const Listing& listing, const Vector& list) {
  if (listing.terminal) listing.out.write(listing.palette[ColorEnd].text());
  for (int i = 0; i < list.count(); ++i) {
    const FileStatus& item = *static_cast<FileStatus*>(list.at(i));
    const char mark = listing.markOf(item);
    const bool directory = (item.attributes & host::AttrDirectory) != 0;
    const char mode[] = {directory ? 'd' : '-', 'r', (item.attributes & host::AttrReadOnly) ? '-' : 'w',
                         mark != 0 ? 'x' : '-', ' ', '\0'};
    const DateTime& m = item.modified;
    String line(mode);
    // "%8lu %04d-%02d-%02d %02d:%02d ", without a format read per field.
    appendPadded(line, item.size, 8, ' ').append(' ');
    appendPadded(line, static_cast<uint32_t>(m.year), 4, '0').append('-');
    appendPadded(line, static_cast<uint32_t>(m.month), 2, '0').append('-');
    appendPadded(line, static_cast<uint32_t>(m.day), 2, '0').append(' ');
    appendPadded(line, static_cast<uint32_t>(m.hour), 2, '0').append(':');
    appendPadded(line, static_cast<uint32_t>(m.minute), 2, '0').append(' ');
    appendColored(line, listing, item, mark);
    line.append('\n');
    listing.out.write(line.text());
  }
}

// The option "width", or the screen's width when it is absent or outside
// 20 to 255.
int listWidth() {
  const char* text = optionText("width");
  int width = text != nullptr ? std::atoi(text) : 0;
  return width >= 20 && width <= 255 ? width : host::screenWidth();
}

// Columns a name and its mark take on the screen.
int shownWidth(const Listing& listing, const FileStatus& item, char mark) {
  return textWidth(listing.shown(item.name).text()) + (mark != 0 ? 1 : 0);
}

int cellWidth(const Listing& listing, const Vector& list, const std::vector<char>& marks) {
  int widest = 1;
  for (int i = 0; i < list.count(); ++i) {
    int width = shownWidth(listing, *static_cast<FileStatus*>(list.at(i)), marks[i]);
    if (width > widest) widest = width;
  }
  return widest;
}

// Columns filled from top to bottom, then from left to right.
void printColumns(const Listing& listing, const Vector& list) {
  const int items = list.count();
  if (items == 0) return;
  std::vector<char> marks(static_cast<size_t>(items));
  for (int i = 0; i < items; ++i) marks[i] = listing.markOf(*static_cast<FileStatus*>(list.at(i)));
  const int cell = cellWidth(listing, list, marks) + 1;
  const int columns = (listWidth() - 1) / cell;
  const int rows = columns <= 0 ? items : (items + columns - 1) / columns;
  Vector lines;
  lines.reserve(rows + 1);
  for (int r = 0; r < rows; ++r) keep(lines, new String);
  if (lines.count() != rows) return;
  for (int i = 0; i < items; ++i) {
    const FileStatus& item = *static_cast<FileStatus*>(list.at(i));
    String& line = *lines.stringAt(i % rows);
    appendColored(line, listing, item, marks[i]);
    for (int shown = shownWidth(listing, item, marks[i]); shown < cell; ++shown) line.append(' ');
  }
  for (int r = 0; r < lines.count(); ++r) {
    String& line = *lines.stringAt(r);
    line.trim();
    listing.out.write(line.text()).put('\n');
  }
}

void printEntries(const Listing& listing, const Vector& list) {
  if (listing.flags & FlagOne)
    printOnePerLine(listing, list);
  else if (listing.flags & FlagLong)
    printLong(listing, list);
  else
    printColumns(listing, list);
}

FileStatus* statusOf(const DirIterator& entry) {
  auto* status = new FileStatus;
  status->name = entry.name;
  status->attributes = static_cast<uint32_t>(entry.attributes);
  status->size = entry.size;
  status->modified = entry.modified;
  status->executable = entry.executable;
  return status;
}

// One name per line in name order, without R: nothing but the names is
// needed, so the entries' status is not read.
bool namesSuffice(const Listing& listing) {
  return (listing.flags & FlagOne) && !(listing.flags & FlagRecurse) && listing.order.sortKey == SortByName;
}

// Lists one directory (the current one for an empty name); with R, queues
// its subdirectories that were not listed or queued before.
void listDirectory(Listing& listing, Vector& queue, const String& dir) {
  String pattern(dir.empty() ? "*" : dir.text());
  if (!dir.empty()) pattern.append("\\*");
  Vector entries;
  std::vector<std::pair<std::unique_ptr<FileStatus>, DirectoryIdentity>> subdirectories;
  DirIterator entry;
  if (namesSuffice(listing))
    entry.findNames(pattern.text());
  else
    entry.findFirst(pattern, AnyEntry);
  for (; entry.more(); entry.next()) {
    const DirectoryIdentity identity(entry.device, entry.inode);
    const bool dotName = entry.name[0] == '.';
    if (entry.name == ".") listing.seen.insert(identity);
    if ((listing.flags & FlagRecurse) && (entry.attributes & host::AttrDirectory) && !dotName) {
      std::unique_ptr<FileStatus> sub(statusOf(entry));
      if (!dir.empty()) sub->name = String(dir).append('/').append(entry.name);
      subdirectories.emplace_back(std::move(sub), identity);
    }
    if (!dotName || (listing.flags & FlagAll)) keep(entries, statusOf(entry));
  }
  for (auto& sub : subdirectories)
    if (listing.seen.insert(sub.second).second) keep(queue, sub.first.release());
  entries.sortStable(listing.order);
  printEntries(listing, entries);
}

// The option letters of one word; false after a letter that is not one.
bool readOptions(Listing& listing, const String& word, Writer& err) {
  const char* text = word.text();
  for (int i = 1; text[i] != '\0'; i += characterSize(text + i)) {
    switch (text[i]) {
      case 'l': listing.flags |= FlagLong; break;
      case 'a': listing.flags |= FlagAll; break;
      case '1': listing.flags |= FlagOne; break;
      case 'R': listing.flags |= FlagRecurse; break;
      case 'r': listing.order.reverse = 1; break;
      case 't': listing.order.sortKey = SortByTime; break;
      case 'S': listing.order.sortKey = SortBySize; break;
      default:
        err.write(String(text + i, characterSize(text + i)).text()).write(": not such option.\n");
        return false;
    }
  }
  return true;
}

// Hands every element of `from` on to `dirs` or `files`, in order.
void sortOut(Vector& from, Vector& files, Vector& dirs) {
  std::vector<FileStatus*> taken;
  while (from.count() > 0) taken.push_back(static_cast<FileStatus*>(from.removeAt(from.count() - 1)));
  for (auto it = taken.rbegin(); it != taken.rend(); ++it)
    keep(((*it)->attributes & host::AttrDirectory) ? dirs : files, *it);
}

// The entries a name or a pattern gives; false when it names nothing.
bool collect(const String& word, Vector& files, Vector& dirs, Writer& err) {
  Vector found;
  expandWildcardSorted(word.text(), found);
  if (found.count() == 0) {
    FileStatus* status = fileStatus(word);
    if (status == nullptr) {
      writeName(err, word.text()).write(": not found.\n");
      return false;
    }
    keep(found, status);
  }
  sortOut(found, files, dirs);
  return true;
}

void runList(Shell& shell, const String& args, const ListPalette& palette) {
  Listing listing(*shell.out, palette);
  Vector words, files, dirs;
  words.splitWords(args);
  for (int i = 0; i < words.count(); ++i) {
    String& word = *words.stringAt(i);
    word.mapChars(removeQuote);
    bool fine = word[0] == '-' ? readOptions(listing, word, *shell.err) : collect(word, files, dirs, *shell.err);
    if (!fine) return;
  }
  // The current directory with R: its subdirectories follow under their
  // names, apart from its own listing.
  bool headers = files.count() > 0;
  if (files.count() == 0 && dirs.count() == 0) {
    listDirectory(listing, dirs, String());
    headers = dirs.count() > 0;
    if (headers) listing.out.put('\n');
  } else {
    files.sortStable(listing.order);
    printEntries(listing, files);
    if (files.count() > 0 && dirs.count() > 0) listing.out.put('\n');
  }
  // Entries queued by R are visited too: the count is read every time.
  for (int i = 0; i < dirs.count(); ++i) {
    if (host::interruptPending() || host::endRequested()) {
      shell.err->write(host::interruptReport());
      break;
    }
    const String name = static_cast<FileStatus*>(dirs.at(i))->name;
    if (headers || dirs.count() >= 2) listing.out.write(listing.shown(name).text()).write(":\n");
    listDirectory(listing, dirs, name);
    if (i + 1 < dirs.count()) listing.out.put('\n');
  }
}

}  // namespace

int ListComparator::compare(Object* a, Object* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : (b == nullptr ? -1 : 1);
  const FileStatus& x = *static_cast<FileStatus*>(a);
  const FileStatus& y = *static_cast<FileStatus*>(b);
  int result = 0;
  if (sortKey == SortByTime) result = ::compare(x.modified, y.modified);
  if (sortKey == SortBySize) result = x.size < y.size ? -1 : (x.size > y.size ? 1 : 0);
  if (result == 0) result = x.name.compare(y.name);
  return reverse ? -result : result;
}

ListPalette::ListPalette() {
  for (int i = 0; i < ListColorCount; ++i) colors[i] = defaultColors[i];
}

ListPalette::~ListPalette() { delete patterns; }

void ListPalette::addPattern(const String& key, const String& value) {
  String suffix(key.text() + 1);
  suffix.mapChars(toLowerAscii);
  if (patterns == nullptr) patterns = new Dictionary(256);
  auto* color = new String(colorSequence(value));
  if (patterns->put(suffix, color) != 0) delete color;
  if (suffix.length() > longestPattern) longestPattern = suffix.length();
}

// False for an entry that neither format knows.
bool ListPalette::take(const String& key, const String& value) {
  int slot = colorSlot(key);
  if (slot >= 0 && !value.empty()) {
    colors[slot] = colorSequence(value);
    return true;
  }
  if (slot < 0 && isHostColorKey(key)) return true;
  if (key.length() < 2 || key[0] != '*') return false;
  if (!value.empty()) addPattern(key, value);
  return true;
}

// The colour of the longest "*suffix" pattern the name ends with, ASCII
// case ignored; null when none.
const String* ListPalette::patternColor(const String& name) const {
  if (patterns == nullptr) return nullptr;
  const char* text = name.text();
  const int length = name.length();
  for (int i = 0; i < length; i += characterSize(text + i)) {
    if (length - i > longestPattern) continue;
    String suffix(text + i);
    suffix.mapChars(toLowerAscii);
    if (const String* color = patterns->getString(suffix.text())) return color;
  }
  return nullptr;
}

int ListPalette::load(Writer& err) {
  const char* value = host::getEnv("LS_COLORS");
  if (value == nullptr) return 0;
  const bool read = eachColorItem(value, [this, &err](const String& key, const String& color) {
    if (take(key, color)) return true;
    err.write("LS_COLORS: syntax error ").write(key.text()).put('=').write(color.text()).put('\n');
    return false;
  });
  return read ? 0 : 1;
}

int isExecutable(const String& name) { return ProgramNames(suffixAssociated).named(name) ? 1 : 0; }

const String& ListPalette::colorFor(const FileStatus& item, bool executable) const {
  if (item.attributes & host::AttrDirectory) return colors[ColorDirectory];
  if (item.attributes & host::AttrHidden) return colors[ColorHidden];
  if (item.attributes & host::AttrSystem) return colors[ColorSystem];
  if (item.attributes & host::AttrReadOnly) return colors[ColorReadOnly];
  if (executable) return colors[ColorExecutable];
  if (const String* color = patternColor(item.name)) return *color;
  return colors[ColorFile];
}

int builtinList(Shell& shell, const String& args) {
  ListPalette palette;
  palette.load(*shell.err);
  InterruptWatch interrupts;
  runList(shell, args, palette);
  return 0;
}
