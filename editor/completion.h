// Completion of the word before the cursor: the candidates (files and
// directories, programs along PATH, aliases, variables, folder names), the
// common part they share, and the listing and cycling through them.
#pragma once

#include "base/string.h"
#include "base/vector.h"
#include "editor/edit_result.h"

class LineEditor;

// One text that may replace the word. `full` replaces it; `display`, when
// present, is the shorter text shown in listings (a file without its
// directory part).
class Candidate : public Comparable {
 public:
  explicit Candidate(String* fullText, String* displayText = nullptr)
      : full(fullText), display(displayText) {}
  Candidate(const Candidate&) = delete;
  Candidate& operator=(const Candidate&) = delete;
  ~Candidate() override {
    delete full;
    delete display;
  }

  // Orders by `full` with the left one's own comparison, so names of files,
  // programs and aliases sort without regard to ASCII case.
  int compare(const Comparable& other) const override;
  // The text a listing shows.
  const String& shown() const { return display != nullptr ? *display : *full; }

  String* full;
  String* display;
  // The host marks the file as a program the user may run.
  bool executable = false;
  // A variable or folder reference: its signs must stay outside quotes to
  // act, so they never make it quoted.
  bool reference = false;
  // A program of the current directory offered for the first word: the
  // host's interpreter does not search there, so it goes in as ".\name".
  bool inCurrentDirectory = false;
  // A directory's entry: its full text ends with the separator the
  // completion adds.
  bool directory = false;
};

// What one completion command works on; built and dropped by each press.
struct CompletionState {
  String word;      // the word before the cursor, double quotes included
  int start = 0;    // buffer index where the word starts
  int length = 0;   // bytes of the word in the buffer
  int count = 0;    // candidates the source returned
  Vector candidates;

  Candidate* candidateAt(int i) const { return static_cast<Candidate*>(candidates.at(i)); }
};

// Candidates for a file-name word: "~" folder names, "%" and "$" variables,
// else the files and directories the word begins, directories followed by
// the separator the user typed. Returns how many it added.
int listFileCandidates(const String& word, Vector& candidates);
// Candidates for the first word of a line at the prompt: programs (the
// rule of ProgramNames, which a listing marks by too) and directories
// among the file candidates, the programs along PATH and the alias names,
// sorted, each once. Returns the number of candidates.
int listCommandCandidates(const String& word, Vector& candidates);
// Where completion takes its candidates from; an editor is handed one
// (LineEditor::candidates). This one offers file names for every word.
class CandidateSource {
 public:
  virtual ~CandidateSource() = default;
  // Candidates for a file-name word, and for the first word of a line;
  // the number of entries in `candidates`.
  virtual int listFiles(const String& word, Vector& candidates) { return listFileCandidates(word, candidates); }
  virtual int listCommands(const String& word, Vector& candidates) { return listFiles(word, candidates); }
};
// The console's source: the first word offers commands.
class CommandCandidates : public CandidateSource {
 public:
  int listCommands(const String& word, Vector& candidates) override { return listCommandCandidates(word, candidates); }
};
// The variable reference in `word` starting at `at` (the "%", "$" or "{"),
// closed at `end` or open when `end` is -1. An open one adds a candidate
// for every matching environment name, followed by `suffix`, and returns the
// number of candidates. A closed one is replaced in `word` by the value of
// its variable when that is set, and the result is -1.
int listVariableCandidates(int at, int end, const char* suffix, String& word,
                           Vector& candidates);

// 1 when the name ends with a slash, backslash or colon.
int isDirectoryName(const char* name);
// Bytes at the start of a and b that hold the same characters, ASCII
// letter case ignored; a double-byte character counts only whole.
int commonPrefixLength(const char* a, const char* b);

// Fills the state from the word before the cursor and the editor's source
// for it (the command source for the first word of the line). The number
// of candidates, or -1 when there is nothing to complete.
int collectCandidates(CompletionState& state, LineEditor& editor);
// Replaces the `wordLength` bytes before the cursor by `text` and shows the
// change, scrolling the window when the cursor would leave it.
void insertCompletion(int wordLength, const String& text, LineEditor& editor);
// Completes the word as far as all candidates agree, quoting a name with a
// blank or a character the shell or the host's interpreter would act on; a
// single candidate is closed with a space unless it is a directory. A name
// holding a double quote, which DOS quoting cannot write, is completed only
// as far as that quote.
void completeWord(LineEditor& editor);
// Lists the candidates in columns below the line; the prompt and the line
// come back beneath the list.
void listCompletions(CompletionState& state, LineEditor& editor);
// Steps through the candidates in a menu shown in the line ("[1/3]"), +1 or
// -1 at a time; the editing command's result of the key that ended it.
EditResult cycleCompletion(int direction, LineEditor& editor);
// Straight into the menu, stepping forward; a single candidate is
// completed as completeWord completes it, closed with its space.
EditResult menuCompletion(LineEditor& editor);
