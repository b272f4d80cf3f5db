// A screen editor whose completion candidates come from fixed lists, so
// that the rules can be seen apart from the file system. Shared by the
// completion tests and the line editor's fuzz target.
#pragma once

#include <string>
#include <vector>

#include "shell/name_tables.h"
#include "editor/completion.h"
#include "editor/keymap.h"
#include "tests/unit/editor/screen_editor.h"

using Names = std::vector<std::string>;

enum : int { CtrlO = 0x0F, CtrlP = 0x10, CtrlN = 0x0E, CtrlTab = 0x194 };

// A screen editor whose candidates are fixed lists.
class CompletingEditor : public ScreenEditor, public CandidateSource {
 public:
  explicit CompletingEditor(int columns = 40) : ScreenEditor(columns) { candidates = this; }

  // Every name that begins with the word (quotes left out, ASCII case
  // ignored), as a file source does; a word with a "*" matches every name.
  int listFiles(const String& word, Vector& out) override { return offer(files, word, out); }
  // The commands, and the programs of the current directory (`here`).
  int listCommands(const String& word, Vector& out) override {
    offer(here, word, out, true);
    offer(commands, word, out);
    return out.count();
  }

  // While a menu is shown the row differs from the buffer on purpose, so
  // the check of ScreenEditor is left out from a complete-next key up to
  // the key that ends the menu. Every window is recorded.
  int getKey() override {
    windows.push_back(window());
    checking = !menuMayBeOpen;
    const int key = ScreenEditor::getKey();
    const EditCommand command = key >= 0 ? commandFor(key) : nullptr;
    if (command == edit::completeNext || command == edit::completePrevious || command == edit::menuComplete)
      menuMayBeOpen = true;
    else if (!isMenuCommand(command))
      menuMayBeOpen = false;
    return key;
  }
  static bool isMenuCommand(EditCommand command) {
    for (EditCommand step : {edit::nextHistory, edit::previousHistory, edit::vzNextHistory, edit::menuComplete,
                             edit::vzPreviousHistory, edit::completeOrList, edit::eraseOrList,
                             edit::possibleCompletions})
      if (command == step) return true;
    return false;
  }

  // Types the keys, runs the line until they run out, gives the line.
  std::string edit(const std::vector<int>& keys) {
    add(keys);
    run();
    return last.logical;
  }

  Names files, commands, here;
  std::vector<std::string> windows;

 private:
  bool menuMayBeOpen = false;

  // A name that begins with "%" or "$" is a variable reference.
  static int offer(const Names& names, const String& word, Vector& candidates,
                   bool inCurrentDirectory = false) {
    String prefix(word);
    prefix.mapChars(removeQuote);
    int added = 0;
    for (const std::string& name : names) {
      const bool wild = findFirstOf(prefix.text(), "*") >= 0;
      if (!wild && !String(name.c_str()).startsWithNoCase(prefix)) continue;
      const bool reference = name[0] == '%' || name[0] == '$';
      String* full = reference ? new String(name.c_str()) : new NoCaseString(name.c_str());
      auto* candidate = new Candidate(full);
      candidate->reference = reference;
      candidate->inCurrentDirectory = inCurrentDirectory;
      // A directory's name ends with the separator, as the real list has it.
      candidate->directory = full->endsWithChar('\\') || full->endsWithChar('/');
      candidates.append(candidate);
      ++added;
    }
    return added;
  }
};

// For fuzz targets: killing and yanking a line doubles it in three keys, so
// a few hundred keys could ask for gigabytes: the input ends once the line
// is long.
class FuzzEditor : public CompletingEditor {
 public:
  using CompletingEditor::CompletingEditor;
  int getKey() override {
    if (line().length > 65536) pending.clear();
    return CompletingEditor::getKey();
  }
};
