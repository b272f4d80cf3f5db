#include "editor/completion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "base/dictionary.h"
#include "base/dir_iterator.h"
#include "base/env.h"
#include "base/name_tables.h"
#include "base/paths.h"
#include "editor/edit_commands.h"
#include "editor/keymap.h"
#include "editor/line_editor.h"
#include "platform/host.h"

namespace {

// Read-only, hidden, system, directory and archive entries alike.
const int AnyEntry = 0x37;
const int DirectoryBit = 0x10;

// False, with the candidate deleted, when the vector has no room left: the
// scan that made it stops there.
bool addCandidate(Vector& candidates, Candidate* candidate) {
  if (candidates.append(candidate) == 0) return true;
  delete candidate;
  return false;
}

// "~" followed by a prefix of a folder name: "~name" and the separator.
int listFolderCandidates(const char* prefix, const char* sep, Vector& candidates) {
  int added = 0;
  for (DictionaryIterator it(folderTable); it.more(); it.next()) {
    const String& key = it.currentEntry()->key;
    if (!key.startsWith(prefix)) continue;
    auto* full = new String("~");
    full->append(key).append(sep);
    if (!addCandidate(candidates, new Candidate(full))) break;
    ++added;
  }
  return added;
}

// The first "%" reference, else the first "$" one. -1 when there is none
// still open (closed ones are expanded in `expanded` on the way).
int listReferenceCandidates(String& expanded, Vector& candidates) {
  int p = findFirstOf(expanded.text(), "%");
  if (p >= 0) {
    int q = findFirstOf(expanded.text(), "%", p + 1);
    int found = listVariableCandidates(p, q, "%", expanded, candidates);
    if (found >= 0) return found;
  }
  p = findFirstOf(expanded.text(), "$");
  if (p < 0) return -1;
  if (expanded[p + 1] == '{') {
    int q = findFirstOf(expanded.text(), "}", p + 2);
    return listVariableCandidates(p + 1, q, "}", expanded, candidates);
  }
  int q = findFirstOf(expanded.text(), " \t", p + 1);
  return listVariableCandidates(p, q, "", expanded, candidates);
}

// The entries that `expanded` names, each as the directory part the user
// typed (`work` up to `cut`) and the entry's name.
int listDirectoryEntries(const String& work, int cut, const char* sep, String& expanded,
                         Vector& candidates) {
  const bool wild = findFirstOf(expanded.text(), "*?") >= 0;
  if (!wild) expanded.append('*');
  const String dir(work.text(), cut + 1);
  const char* namePart = work.text() + cut + 1;
  int added = 0;
  DirIterator it;
  for (it.findFirst(expanded, AnyEntry); it.more(); it.next()) {
    if (it.name == "." || it.name == "..") continue;
    if (!wild && !it.name.startsWithNoCase(namePart)) continue;
    auto* full = new NoCaseString(dir);
    full->append(it.name);
    if (it.attributes & DirectoryBit) full->append(sep);
    auto* candidate = new Candidate(full, new String(full->text() + dir.length()));
    candidate->executable = it.executable;
    if (!addCandidate(candidates, candidate)) break;
    ++added;
  }
  return added;
}

// Drops, from index `from` on, the candidates the first word cannot run: a
// directory or an executable stays. One pass, so a large directory costs
// no more than its scan.
void keepCommandNames(Vector& candidates, int from) {
  int kept = from;
  for (int i = from; i < candidates.count(); ++i) {
    auto* candidate = static_cast<Candidate*>(candidates.at(i));
    const char* name = candidate->full->text();
    if (candidate->executable || isExecutableName(name) || isDirectoryName(name))
      candidates.swap(i, kept++);
  }
  while (candidates.count() > kept) delete candidates.removeAt(candidates.count() - 1);
}

// The programs of one PATH directory whose names begin with `prefix`.
// False when the vector ran out of room.
bool listDirectoryPrograms(const String& directory, const char* prefix, Vector& candidates) {
  // The search itself keeps to names that begin with the prefix, so only
  // those are looked at; a prefix with wildcards of its own takes them all.
  String pattern(directory);
  pattern.append('\\');
  if (findFirstOf(prefix, "*?") < 0) pattern.append(prefix);
  pattern.append('*');
  DirIterator it;
  for (it.findFirst(pattern, AnyEntry); it.more(); it.next()) {
    if ((it.attributes & DirectoryBit) || !it.name.startsWithNoCase(prefix)) continue;
    if (!it.executable && !isExecutableName(it.name.text())) continue;
    if (!addCandidate(candidates, new Candidate(new NoCaseString(it.name)))) return false;
  }
  return true;
}

// Walks the ";"-separated list; returns how many directories it scanned.
int listPathPrograms(const char* path, const char* prefix, Vector& candidates) {
  int scanned = 0;
  String rest(path), element, tail;
  for (;;) {
    const int delimiter = rest.splitAt(";", element, tail);
    element.mapChars(removeQuote);
    // An element that was only quotes names no directory (not the root).
    if (!element.empty()) {
      ++scanned;
      if (!listDirectoryPrograms(element, prefix, candidates)) break;
    }
    if (delimiter == 0) break;
    rest = tail;
  }
  return scanned;
}

void listAliasCandidates(const char* prefix, Vector& candidates) {
  for (DictionaryIterator it(aliasTable); it.more(); it.next()) {
    const String& name = it.currentEntry()->key;
    if (!name.startsWithNoCase(prefix)) continue;
    if (!addCandidate(candidates, new Candidate(new NoCaseString(name)))) return;
  }
}

// A closed reference from `at` to `end`: replaced by its variable's value
// when that is set. A percent or brace reference ends with its closing
// delimiter; a plain "$name" ends before the blank that closes it.
void expandReference(int at, int end, const char* suffix, String& word) {
  const String name(word.text() + at + 1, end - at - 1);
  const char* value = getEnv(name.text());
  if (value == nullptr) return;
  const int from = word[at] == '{' ? at - 1 : at;
  const int after = *suffix != '\0' ? end + 1 : end;
  String result(word.text(), from);
  result.append(value).append(word.text() + after);
  word = result;
}

}  // namespace

int Candidate::compare(const Comparable& other) const {
  const auto* candidate = dynamic_cast<const Candidate*>(&other);
  return full->compare(candidate != nullptr ? *candidate->full : String());
}

int listFileCandidates(const String& word, Vector& candidates) {
  String work(word);
  work.mapChars(removeQuote);
  const int cut = findLastOf(work.text(), "/\\:");
  // Directories get the separator the user writes.
  const char* sep = (cut >= 0 && work[cut] == '/') ? "/" : "\\";
  String expanded;
  appendNormalizedPath(expanded, work.text());
  if (expanded[0] == '~' && isNameChar(static_cast<unsigned char>(expanded[1])) && cut < 0)
    return listFolderCandidates(expanded.text() + 1, sep, candidates);
  const int found = listReferenceCandidates(expanded, candidates);
  if (found >= 0) return found;
  return listDirectoryEntries(work, cut, sep, expanded, candidates);
}

int listVariableCandidates(int at, int end, const char* suffix, String& word,
                           Vector& candidates) {
  if (end >= 0) {
    expandReference(at, end, suffix, word);
    return -1;
  }
  String partial(word.text() + at + 1);
  partial.mapChars(toUpperAscii);
  for (const std::string& entry : host::environmentStrings()) {
    if (!String(entry.c_str()).startsWithNoCase(partial)) continue;
    const size_t equals = entry.find('=');
    auto* full = new String(word.text(), at + 1);
    full->append(entry.c_str(), static_cast<int>(equals != std::string::npos ? equals : entry.size()));
    full->append(suffix);
    if (!addCandidate(candidates, new Candidate(full))) break;
  }
  return candidates.count();
}

int listCommandCandidates(const String& word, Vector& candidates) {
  const char* prefix = word.text() + (word[0] == '"' ? 1 : 0);
  const int before = candidates.count();
  listFileCandidates(word, candidates);
  keepCommandNames(candidates, before);
  if (findFirstOf(word.text(), "/\\") >= 0) return candidates.count();
  const char* path = getEnv("PATH");
  if (path == nullptr) return candidates.count();
  // Aliases come with the PATH: without a directory on it, none is offered.
  if (listPathPrograms(path, prefix, candidates) > 0) listAliasCandidates(prefix, candidates);
  candidates.sort();
  candidates.unique();
  return candidates.count();
}

int isExecutableName(const char* name) {
  const int dot = findLastOf(name, ".");
  if (dot < 0 || name[dot + 1] == '\0') return 0;
  String extension(name + dot + 1);
  extension.mapChars(toLowerAscii);
  for (const char* known : {"com", "exe", "bat", "cmd"})
    if (extension == known) return 1;
  return suffixTable.get(extension.text()) != nullptr ? 1 : 0;
}

int isDirectoryName(const char* name) {
  const int last = findLastOf(name, "/\\:");
  return last >= 0 && name[last + 1] == '\0' ? 1 : 0;
}

int commonPrefixLength(const char* a, const char* b) {
  int count = 0;
  while (a[count] != '\0' && b[count] != '\0') {
    const int size = characterSize(a + count);
    if (characterSize(b + count) != size) break;
    if (size == 1 ? toUpperAscii(static_cast<unsigned char>(a[count])) !=
                        toUpperAscii(static_cast<unsigned char>(b[count]))
                  : std::strncmp(a + count, b + count, size) != 0)
      break;
    count += size;
  }
  return count;
}

// ---- Completing, listing, cycling ------------------------------------------------

namespace {

// Columns a text takes on the line; a listing shows it the same way.
int shownWidth(const String& text) { return EditBuffer::displayWidth(text.text()); }

// Appends a text in the form the line shows it: a control byte as "^" and
// its letter, so that a name never moves the cursor of the terminal.
void appendShown(String& out, const String& text) { EditBuffer::appendShown(out, text.text()); }

void padTo(String& text, int columns) {
  for (int n = shownWidth(text); n < columns; ++n) text.append(' ');
}

// A folder name stays outside the quotes, so that "~name" is still
// expanded: the quote goes behind its first separator (in front when the
// name has none, so that the quotes still pair).
void addOpeningQuote(String& text) {
  const int separator = text[0] == '~' ? findFirstOf(text.text(), "/\\") : -1;
  if (separator >= 0)
    text.insert(separator + 1, "\"", 1);
  else
    text.prepend('"');
}

// Shortcut files are never followed here; the name stays as it is.
void followShortcut(String& text) {
  char target[128];
  if (readShortcut(text.text(), target, sizeof target) == 0) text = target;
}

// The one candidate: the quote closed, and a space behind anything but a
// directory, so that the next word can be typed at once.
void closeSingle(String& text, bool quote) {
  const char last = text.lastChar();
  if (quote) text.append('"');
  if (last != '\\' && last != '/') text.append(' ');
}

// A candidate as it goes into the line from the menu.
String quotedForLine(const String& full) {
  if (findFirstOf(full.text(), " \t\a\r\n\"") < 0) return full;
  String text("\"");
  text.append(full).append('"');
  return text;
}

int widestFull(const CompletionState& state) {
  int widest = 0;
  for (int i = 0; i < state.candidates.count(); ++i)
    widest = std::max(widest, shownWidth(*state.candidateAt(i)->full));
  return widest;
}

bool isNextCommand(EditCommand command) {
  return command == edit::completeNext || command == edit::nextHistory ||
         command == edit::vzNextHistory;
}

bool isPreviousCommand(EditCommand command) {
  return command == edit::completePrevious || command == edit::previousHistory ||
         command == edit::vzPreviousHistory;
}

bool isListCommand(EditCommand command) {
  return command == edit::eraseOrList || command == edit::possibleCompletions ||
         command == edit::completeOrList;
}

// The menu of `cycleCompletion`, shown where the word stands while the
// cursor waits at the word's start.
class CompletionMenu {
 public:
  // What ended the menu, besides a key to go on with.
  static const int Withdrawn = -1;  // the word stays as it was
  static const int InputEnded = -2;

  CompletionMenu(CompletionState& completion, LineEditor& owner)
      : state(completion), editor(owner), widest(widestFull(completion)) {}

  // Shows candidates from `index` on until a key other than a step or a
  // listing comes; `index` is then the chosen one. The key, or Withdrawn or
  // InputEnded.
  int run(int& index) {
    hideWord();
    const int count = state.candidates.count();
    int shown = 0;
    for (;;) {
      shown = editor.showTemp(text(index), shown);
      const int key = editor.nextKey();
      const EditCommand command = key < 0 ? nullptr : commandFor(key);
      if (isNextCommand(command)) {
        index = index + 1 < count ? index + 1 : 0;
      } else if (isPreviousCommand(command)) {
        index = index > 0 ? index - 1 : count - 1;
      } else if (isListCommand(command)) {
        listCompletions(state, editor);
        shown = 0;
      } else {
        editor.hideTemp(shown);
        showWord();
        if (key < 0) return InputEnded;
        if (command == edit::killWholeLine || command == edit::abort) return Withdrawn;
        return key;
      }
    }
  }

 private:
  // The cursor goes back to where the word starts (behind its opening
  // quote), or to the window's edge when the word starts left of it; the
  // bytes left of the edge are `hidden` and the menu leaves them out too.
  void hideWord() {
    back = state.length - (state.word[0] == '"' ? 1 : 0);
    hidden = 0;
    if (editor.pos - back < editor.left) {
      hidden = back - (editor.pos - editor.left);
      back = editor.pos - editor.left;
    }
    editor.moveLeft(editor.buffer.columns(editor.pos - back, editor.pos));
    editor.pos -= back;
    leftBefore = editor.left;
  }

  // Draws the word again, which brings the cursor back behind it; a unit
  // the window's edge cuts shows its edge mark as before. A menu wider
  // than the window scrolled it; the line is then shown from where it was
  // before, as the user last saw it.
  void showWord() {
    editor.drawRange(editor.pos, editor.pos + back);
    editor.pos += back;
    if (editor.left == leftBefore) return;
    editor.moveLeft(editor.cursorColumn());
    editor.left = leftBefore;
    editor.drawRange(editor.left, editor.pos);
    editor.redrawTail(0);
  }

  String text(int index) const {
    const String& full = *state.candidateAt(index)->full;
    String menu;
    appendShown(menu, String(full.text() + std::min(hidden, full.length())));
    padTo(menu, widest + 1 - std::min(hidden, full.length()));
    menu.append('[').append(std::to_string(index + 1).c_str()).append('/');
    menu.append(std::to_string(state.candidates.count()).c_str()).append(']');
    return menu;
  }

  CompletionState& state;
  LineEditor& editor;
  const int widest;
  int back = 0;
  int hidden = 0;
  int leftBefore = 0;
};

}  // namespace

int collectCandidates(CompletionState& state, LineEditor& editor) {
  editor.wordBeforeCursor(state.word, state.start, state.length);
  if (state.word.empty() && !optionSet("nullcomplete")) return -1;
  // A word that begins the line names a command; after leading blanks it
  // is a file word.
  state.count = state.start == 0 ? editor.listCommandCandidates(state.word, state.candidates)
                                 : editor.listFileCandidates(state.word, state.candidates);
  return state.count;
}

void insertCompletion(int wordLength, const String& text, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  const int start = editor.pos - wordLength;
  const int oldColumn = editor.cursorColumn();
  const int columnsBefore = buffer.columns(start, buffer.length);
  const int change = buffer.replaceRange(start, wordLength, text.text());
  if (change == EditBuffer::NoRoom) return;
  editor.pos += change;
  if (buffer.rejoined()) {
    editor.repaint(oldColumn);
    return;
  }
  // Columns the line became shorter by, to be blanked behind it.
  const int shorter = columnsBefore - buffer.columns(start, buffer.length);
  int extra = shorter > 0 ? shorter : 1;
  if (buffer.columns(editor.left, editor.pos) >= editor.width) {
    editor.moveLeft(oldColumn);
    editor.left = buffer.retreatColumns(editor.pos, editor.width);
    editor.drawRange(editor.left, editor.pos);
  } else if (start < editor.left) {
    editor.moveLeft(oldColumn);
    // The window now shows other text from its edge on, to be blanked
    // behind it; a shorter text may end left of the window, which then
    // starts there. The edge stays on a column of the new text.
    extra = editor.width;
    if (editor.pos < editor.left) editor.left = editor.pos;
    editor.left = buffer.columnStart(editor.left);
    if (buffer.columns(editor.left, editor.pos) > editor.width)
      editor.left = buffer.retreatColumns(editor.pos, editor.width);
    editor.drawRange(editor.left, editor.pos);
  } else {
    editor.moveLeft(oldColumn - buffer.columns(editor.left, start));
    editor.drawRange(start, editor.pos);
  }
  editor.redrawTail(extra);
}

void completeWord(LineEditor& editor) {
  CompletionState state;
  if (collectCandidates(state, editor) <= 0) return;
  const int count = state.candidates.count();
  bool quote = findFirstOf(state.word.text(), " \t\r\n!") >= 0;
  String common(*state.candidateAt(0)->full);
  if (findFirstOf(common.text(), " ") >= 0 || state.word[0] == '"') quote = true;
  for (int i = 1; i < count; ++i) {
    const String& full = *state.candidateAt(i)->full;
    if (findFirstOf(full.text(), " ") >= 0) quote = true;
    common.truncate(commonPrefixLength(full.text(), common.text()));
  }
  if (common.empty() || (common.length() <= state.word.length() && !quote)) return;
  if (count == 1 && common.endsWithNoCase(".lnk") && optionSet("lnkexp")) followShortcut(common);
  if (quote) addOpeningQuote(common);
  if (count == 1) closeSingle(common, quote);
  insertCompletion(state.length, common, editor);
}

void listCompletions(CompletionState& state, LineEditor& editor) {
  const int count = state.candidates.count();
  if (count <= 0) return;
  int widest = 0;
  for (int i = 0; i < count; ++i)
    widest = std::max(widest, shownWidth(state.candidateAt(i)->shown()));
  const int column = widest + 1;
  const int columns = std::max(1, host::screenWidth() / column);
  const int rows = (count + columns - 1) / columns;
  // Column by column: candidate k lands on line k mod rows.
  std::vector<String> lines(static_cast<size_t>(rows));
  for (int k = 0; k < count; ++k) {
    String& line = lines[static_cast<size_t>(k % rows)];
    padTo(line, (k / rows) * column);
    appendShown(line, state.candidateAt(k)->shown());
  }
  editor.putChar('\n');
  for (const String& line : lines) {
    for (const char* p = line.text(); *p != '\0'; ++p) editor.putChar(*p);
    if (!line.empty()) editor.putChar('\n');
  }
  editor.redrawLine();
}

int cycleCompletion(int direction, LineEditor& editor) {
  CompletionState state;
  if (collectCandidates(state, editor) <= 0) return EditContinue;
  int index = 0;
  int key = CompletionMenu::Withdrawn;
  if (state.candidates.count() > 1) {
    state.candidates.sort();
    index = direction < 0 ? state.candidates.count() - 1 : 0;
    key = CompletionMenu(state, editor).run(index);
    if (key == CompletionMenu::Withdrawn) return EditContinue;
    if (key == CompletionMenu::InputEnded) return EditEnd;
  }
  insertCompletion(state.length, quotedForLine(*state.candidateAt(index)->full), editor);
  // Enter only takes the candidate; the line is not accepted yet.
  if (key < 0 || commandFor(key) == edit::acceptLine) return EditContinue;
  return dispatchKey(key, editor);
}
