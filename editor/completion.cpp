#include "editor/completion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "base/dictionary.h"
#include "base/dir_iterator.h"
#include "base/env.h"
#include "editor/settings.h"
#include "base/path_search.h"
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
  const Dictionary* folders = settings().folders();
  if (folders == nullptr) return 0;
  for (DictionaryIterator it(*folders); it.more(); it.next()) {
    const String& key = it.currentEntry()->key;
    if (!key.startsWith(prefix)) continue;
    auto* full = new String("~");
    full->append(key).append(sep);
    auto* candidate = new Candidate(full);
    candidate->reference = true;
    if (!addCandidate(candidates, candidate)) break;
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
  const bool wild = hasWildcard(expanded.text());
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
    candidate->directory = (it.attributes & DirectoryBit) != 0;
    candidate->executable = it.executable;
    if (!addCandidate(candidates, candidate)) break;
    ++added;
  }
  return added;
}

// The extensions the owner opens through an association, as its settings
// say.
bool associated(const char* extension) { return settings().associates(extension); }

// Drops, from index `from` on, the candidates the first word cannot run: a
// directory or a program stays. One pass, so a large directory costs no
// more than its scan.
void keepCommandNames(Vector& candidates, int from, const ProgramNames& programs) {
  int kept = from;
  for (int i = from; i < candidates.count(); ++i) {
    auto* candidate = static_cast<Candidate*>(candidates.at(i));
    const char* name = candidate->full->text();
    if (isDirectoryName(name) || programs.runs(*candidate->full, candidate->executable))
      candidates.swap(i, kept++);
  }
  while (candidates.count() > kept) delete candidates.removeAt(candidates.count() - 1);
}

// The programs among the file candidates from `from` on that a word
// without a directory part found in the current directory, where such a
// program needs ".\" to run (the host says).
void markCurrentDirectory(Vector& candidates, int from) {
  if (host::currentDirectoryProgramsRunByName()) return;
  for (int i = from; i < candidates.count(); ++i) {
    auto* candidate = static_cast<Candidate*>(candidates.at(i));
    const char* name = candidate->full->text();
    candidate->inCurrentDirectory =
        !candidate->reference && findLastOf(name, "/\\:") < 0 && !isDirectoryName(name);
  }
}

// Sorted candidates, each name once. A program of the current directory
// that PATH or an alias offers too runs from there when its name is typed,
// so the one that is left is not the current directory's.
void keepEachNameOnce(Vector& candidates) {
  candidates.sort();
  for (int i = 0; i < candidates.count();) {
    auto* first = static_cast<Candidate*>(candidates.at(i));
    int next = i + 1;
    for (; next < candidates.count(); ++next) {
      const auto* same = static_cast<Candidate*>(candidates.at(next));
      if (first->compare(*same) != 0) break;
      first->inCurrentDirectory = first->inCurrentDirectory && same->inCurrentDirectory;
    }
    i = next;
  }
  candidates.unique();
}

// The programs of one PATH directory whose names begin with `prefix`.
// False when the vector ran out of room.
bool listDirectoryPrograms(const String& directory, const char* prefix, const ProgramNames& programs,
                           Vector& candidates) {
  // The search itself keeps to names that begin with the prefix, so only
  // those are looked at; a prefix with wildcards of its own takes them all.
  String pattern(directory);
  pattern.append('\\');
  if (findFirstOf(prefix, "*?") < 0) pattern.append(prefix);
  pattern.append('*');
  DirIterator it;
  for (it.findFirst(pattern, AnyEntry); it.more(); it.next()) {
    if ((it.attributes & DirectoryBit) || !it.name.startsWithNoCase(prefix)) continue;
    if (!programs.runs(it.name, it.executable)) continue;
    if (!addCandidate(candidates, new Candidate(new NoCaseString(it.name)))) return false;
  }
  return true;
}

// Walks the ";"-separated list; returns how many directories it scanned.
int listPathPrograms(const char* path, const char* prefix, const ProgramNames& programs,
                     Vector& candidates) {
  int scanned = 0;
  eachPathDirectory(path, [&](const String& directory) {
    ++scanned;
    return listDirectoryPrograms(directory, prefix, programs, candidates);
  });
  return scanned;
}

void listAliasCandidates(const char* prefix, Vector& candidates) {
  const Dictionary* aliases = settings().aliases();
  if (aliases == nullptr) return;
  for (DictionaryIterator it(*aliases); it.more(); it.next()) {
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
    auto* candidate = new Candidate(full);
    candidate->reference = true;
    if (!addCandidate(candidates, candidate)) break;
  }
  return candidates.count();
}

int listCommandCandidates(const String& word, Vector& candidates) {
  const char* prefix = word.text() + (word[0] == '"' ? 1 : 0);
  const int before = candidates.count();
  listFileCandidates(word, candidates);
  const ProgramNames programs(associated);
  keepCommandNames(candidates, before, programs);
  if (findFirstOf(word.text(), "/\\") >= 0) return candidates.count();
  markCurrentDirectory(candidates, before);
  const char* path = getEnv("PATH");
  if (path == nullptr) return candidates.count();
  // Aliases come with the PATH: without a directory on it, none is offered.
  if (listPathPrograms(path, prefix, programs, candidates) > 0) listAliasCandidates(prefix, candidates);
  keepEachNameOnce(candidates);
  return candidates.count();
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

// Bytes of `full` before the name the candidate brings: the directory part
// of the word, which the user typed.
int directoryLength(const Candidate& candidate) {
  return candidate.display != nullptr ? candidate.full->length() - candidate.display->length() : 0;
}

// A character that would act outside quotes, in the shell or in the host's
// interpreter: a blank, a line end or a bell would end or break the word,
// the others are operators, expansions, wildcards and quotes. The signs of
// a reference are meant to act; only the first kind counts there.
bool actsOutsideQuotes(unsigned char c, bool reference) {
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\a') return true;
  return !reference && c != '\0' && std::strchr("$`';&()#!<>|*?[]{}=", c) != nullptr;
}

// True when the name a candidate brings (`text` is its line text) must go
// in double quotes to reach the program as it is; "~" at the start of a
// file's own name would be taken for a folder.
bool needsQuotes(const Candidate& candidate, const String& text) {
  const int from = std::min(directoryLength(candidate), text.length());
  if (candidate.display != nullptr && from == 0 && text[0] == '~') return true;
  for (const char* p = text.text() + from; *p != '\0'; p += characterSize(p))
    if (actsOutsideQuotes(static_cast<unsigned char>(*p), candidate.reference)) return true;
  return false;
}

// The text a candidate puts in the line: `full` up to a double quote or a
// backslash of its name, which DOS form cannot write (the quote would end
// the quotes, the backslash would be a separator), or up to a backquote
// while the option "backquote" is set, which would run what follows it as
// a command (a backquote acts inside double quotes too); `whole` says
// whether it was cut. A "%" of a file's name is written "%%", so that the word names
// the file instead of expanding a variable.
String lineText(const Candidate& candidate, bool& whole) {
  const char* full = candidate.full->text();
  // A reference's signs and separators are meant as written, and so is
  // the separator after a directory's name.
  const int last = candidate.full->length() - (candidate.directory ? 1 : 0);
  const int name = directoryLength(candidate);
  const bool backquotes = settings().backquotes();
  String text(full, name);
  int end = name;
  for (; end < last; end += characterSize(full + end)) {
    const bool single = characterSize(full + end) == 1;
    if (full[end] == '"' || (single && full[end] == '\\' && !candidate.reference)) break;
    if (single && full[end] == '`' && backquotes) break;
    if (single && full[end] == '%' && !candidate.reference) text.append('%');
    text.append(full + end, characterSize(full + end));
  }
  whole = end >= last;
  if (whole) text.append(full + last);
  return text;
}

// Where the opening quote goes into `text`, the line text of `candidate`
// or what it shares with others. A folder name or a "$" reference stays
// outside the quotes, so that it is still expanded ("$" is not looked at
// between double quotes): the quote goes behind a folder's first separator
// (in front when the name has none, so that the quotes still pair), or
// behind a directory part that holds a "$". Anywhere else, in front.
int openingQuoteAt(const Candidate& candidate, const String& text) {
  const int directory = std::min(directoryLength(candidate), text.length());
  const bool ownTilde = candidate.display != nullptr && directory == 0;
  if (text[0] == '~' && !ownTilde) {
    const int separator = findFirstOf(text.text(), "/\\");
    return separator >= 0 ? separator + 1 : 0;
  }
  return findFirstOf(String(text.text(), directory).text(), "$") >= 0 ? directory : 0;
}

void addOpeningQuote(String& text, int at) { text.insert(at, "\"", 1); }

// Shortcut files are never followed here; the name stays as it is.
void followShortcut(String& text) {
  char target[128];
  if (readShortcut(text.text(), target, sizeof target) == 0) text = target;
}

// The word is a single-quoted span being typed (see wordBeforeCursor).
bool inSingleQuotes(const CompletionState& state) {
  return singleQuotesGroup() && state.word[0] == '\'';
}

// The one candidate: the quote closed, and a space behind anything but a
// directory, so that the next word can be typed at once.
void closeSingle(String& text, bool quote, char mark = '"') {
  const char last = text.lastChar();
  if (quote) text.append(mark);
  if (last != '\\' && last != '/') text.append(' ');
}

// The candidates' common part inside a single-quoted span being typed:
// the span goes on, and is closed for the one candidate. Nothing but "%"
// acts there, so no name needs more; a name that holds a "'" goes in
// double quotes instead, which it can stand in. Separators are "/" there:
// a "\" inside single quotes reaches the host's programs as it is, and
// the names found are those of the directories the separators meant.
// A candidate's text inside a single-quoted span (without the quotes).
String spanText(const Candidate& candidate, bool& whole) {
  String text = lineText(candidate, whole);
  text.mapChars(backslashToSlash);
  return text;
}

// The quote a span of `text` is written in.
char spanQuote(const String& text) { return findFirstOf(text.text(), "'") >= 0 ? '"' : '\''; }

void completeInSingleQuotes(CompletionState& state, LineEditor& editor) {
  bool apostrophe = false;
  bool whole = true;
  String common;
  for (int i = 0; i < state.candidates.count(); ++i) {
    bool complete = true;
    String text = spanText(*state.candidateAt(i), complete);
    whole = whole && complete;
    apostrophe = apostrophe || spanQuote(text) == '"';
    if (i == 0)
      common = text;
    else
      common.truncate(commonPrefixLength(text.text(), common.text()));
  }
  const char mark = apostrophe ? '"' : '\'';
  common.insert(0, &mark, 1);
  if (common.length() <= state.word.length() && !apostrophe) return;
  if (state.candidates.count() == 1 && whole) closeSingle(common, true, mark);
  insertCompletion(state.length, common, editor);
}

// A program of the current directory goes into the line behind ".\" where
// the interpreter does not search the current directory (candidates are
// marked so only there: see markCurrentDirectory). The one place that
// adds it, for the menu and for the common prefix alike.
void addLocalProgramPrefix(String& text, const Candidate& candidate) {
  if (candidate.inCurrentDirectory) text.insert(0, ".\\", 2);
}

// A candidate as it goes into the line from the menu: quoted as the name
// needs, the quote closed unless the name was cut at a double quote, and
// a program of the current directory behind ".\". In a single-quoted span
// (`inSpan`) it stays in the span, which it closes.
String menuText(const Candidate& candidate, bool inSpan) {
  bool whole = true;
  if (inSpan) {
    String text = spanText(candidate, whole);
    const char mark = spanQuote(text);
    text.insert(0, &mark, 1);
    if (whole) text.append(mark);
    return text;
  }
  String text = lineText(candidate, whole);
  const bool quote = needsQuotes(candidate, text);
  addLocalProgramPrefix(text, candidate);
  if (quote) {
    addOpeningQuote(text, openingQuoteAt(candidate, text));
    if (whole) text.append('"');
  }
  return text;
}

int widestFull(const CompletionState& state) {
  int widest = 0;
  for (int i = 0; i < state.candidates.count(); ++i)
    widest = std::max(widest, shownWidth(*state.candidateAt(i)->full));
  return widest;
}

bool isNextCommand(EditCommand command) {
  return command == edit::completeNext || command == edit::menuComplete ||
         command == edit::nextHistory || command == edit::vzNextHistory;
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
    const LineEditor::View before = editor.view();
    hideWord();
    const int count = state.candidates.count();
    for (;;) {
      editor.showTemp(text(index));
      const int key = editor.nextKey();
      const EditCommand command = key < 0 ? nullptr : commandFor(key);
      if (isNextCommand(command)) {
        index = index + 1 < count ? index + 1 : 0;
      } else if (isPreviousCommand(command)) {
        index = index > 0 ? index - 1 : count - 1;
      } else if (isListCommand(command)) {
        listCompletions(state, editor);
      } else {
        editor.hideTemp();
        editor.restoreView(before);
        if (key < 0) return InputEnded;
        if (command == edit::killWholeLine || command == edit::abort) return Withdrawn;
        return key;
      }
    }
  }

 private:
  // The cursor goes back to where the word starts (behind its opening
  // quote), or to the first character the window shows whole when the word
  // starts left of it; the bytes left of there are `hidden` and the menu
  // leaves them out too. When the menu is gone the line is shown from where
  // it was before (a menu wider than the window scrolled it), as the user
  // last saw it.
  void hideWord() {
    const int end = editor.cursor();
    const int start = end - state.length + (state.word[0] == '"' ? 1 : 0);
    const int shownStart = std::max(start, editor.line().boundaryAtOrAfter(editor.windowLeft()));
    hidden = shownStart - start;
    if (shownStart < end) editor.moveCursor(shownStart);
  }

  String text(int index) const {
    const String& full = *state.candidateAt(index)->full;
    const int cut = std::min(hidden, full.length());
    String menu;
    appendShown(menu, String(full.text() + cut));
    // The names are padded by the columns they show, the hidden part too.
    padTo(menu, widest + 1 - shownWidth(String(full.text(), cut)));
    menu.append('[').append(std::to_string(index + 1).c_str()).append('/');
    menu.append(std::to_string(state.candidates.count()).c_str()).append(']');
    return menu;
  }

  CompletionState& state;
  LineEditor& editor;
  const int widest;
  int hidden = 0;
};

}  // namespace

int collectCandidates(CompletionState& state, LineEditor& editor) {
  editor.wordBeforeCursor(state.word, state.start, state.length);
  if (state.word.empty() && !settings().isSet("nullcomplete")) return -1;
  // Inside a single-quoted span the names are looked for without its quote.
  const String looked = inSingleQuotes(state) ? String(state.word.text() + 1) : state.word;
  // A word that begins the line names a command; after leading blanks it
  // is a file word.
  static CandidateSource fileNames;
  CandidateSource& source = editor.candidates != nullptr ? *editor.candidates : fileNames;
  state.count = state.start == 0 ? source.listCommands(looked, state.candidates) : source.listFiles(looked, state.candidates);
  return state.count;
}

void insertCompletion(int wordLength, const String& text, LineEditor& editor) {
  editor.replaceText(editor.cursor() - wordLength, wordLength, text.text());
}

namespace {

void completeCollected(CompletionState& state, LineEditor& editor) {
  if (inSingleQuotes(state)) {
    completeInSingleQuotes(state, editor);
    return;
  }
  const int count = state.candidates.count();
  bool quote = findFirstOf(state.word.text(), " \t\r\n!") >= 0 || state.word[0] == '"';
  bool whole = true;  // no name was cut at a double quote
  String common;
  for (int i = 0; i < count; ++i) {
    const Candidate& candidate = *state.candidateAt(i);
    bool complete = true;
    String text = lineText(candidate, complete);
    whole = whole && complete;
    if (needsQuotes(candidate, text)) quote = true;
    // The prefix is part of what the candidates share, so that a quoted
    // name of the current directory can still become its whole form.
    addLocalProgramPrefix(text, candidate);
    if (i == 0)
      common = text;
    else
      common.truncate(commonPrefixLength(text.text(), common.text()));
  }
  if (common.empty()) return;
  if (common.length() <= state.word.length() && !quote) return;
  const bool single = count == 1 && whole;
  if (single && common.endsWithNoCase(".lnk") && settings().isSet("lnkexp")) followShortcut(common);
  if (quote) addOpeningQuote(common, openingQuoteAt(*state.candidateAt(0), common));
  if (single) closeSingle(common, quote);
  insertCompletion(state.length, common, editor);
}

EditResult cycleCollected(int direction, CompletionState& state, LineEditor& editor) {
  int index = 0;
  int key = CompletionMenu::Withdrawn;
  if (state.candidates.count() > 1) {
    state.candidates.sort();
    index = direction < 0 ? state.candidates.count() - 1 : 0;
    key = CompletionMenu(state, editor).run(index);
    if (key == CompletionMenu::Withdrawn) return EditContinue;
    if (key == CompletionMenu::InputEnded) return EditEnd;
  }
  insertCompletion(state.length, menuText(*state.candidateAt(index), inSingleQuotes(state)), editor);
  // Enter only takes the candidate; the line is not accepted yet.
  if (key < 0 || commandFor(key) == edit::acceptLine) return EditContinue;
  return editor.runKey(key);
}

}  // namespace

void completeWord(LineEditor& editor) {
  CompletionState state;
  if (collectCandidates(state, editor) > 0) completeCollected(state, editor);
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
  // The line above the listing shows what it holds.
  editor.refresh();
  editor.putChar('\n');
  for (const String& line : lines) {
    for (const char* p = line.text(); *p != '\0'; ++p) editor.putChar(*p);
    if (!line.empty()) editor.putChar('\n');
  }
  editor.redrawLine();
}

EditResult cycleCompletion(int direction, LineEditor& editor) {
  CompletionState state;
  if (collectCandidates(state, editor) <= 0) return EditContinue;
  return cycleCollected(direction, state, editor);
}

EditResult menuCompletion(LineEditor& editor) {
  CompletionState state;
  if (collectCandidates(state, editor) <= 0) return EditContinue;
  if (state.candidates.count() > 1) return cycleCollected(1, state, editor);
  completeCollected(state, editor);
  return EditContinue;
}
