/*
 * Maps key codes to editing commands and lets a key be rebound by name. The first call of
 * initKeyMap fills two tables: one from command name to EditFunction, used when binding, and one
 * from key code to command, read at each key press. bindKey joins them by looking up both names
 * and having the EditFunction write its command into the key's slot. Editing code asks commandFor
 * what a key does and compares the result with a command itself, so it makes no difference which
 * of several names a key was bound by.
 */
#include "editor/keymap.h"

#include "editor/keys.h"

// Indexed by key code. Its slots are null until initKeyMap has run, which is why commandFor calls
// that before reading one.
EditCommand keyMap[KeyMapSize];
Dictionary commandNames(256);

namespace {

// A row of the table below, whose size is fixed at CommandNameCount. A row too many does not
// compile; a row too few leaves an entry with a null name, which initKeyMap would still try to
// register.
struct NamedCommand {
  const char* name;
  EditCommand command;
};

// Names on one line share one command. killToBeginning has no name: only
// its default key reaches it. From menu-complete to undo they are bound
// to no key.
const NamedCommand namedCommands[CommandNameCount] = {
    {"insert-self", edit::insertSelf},
    {"quote", edit::quote},
    {"backward-char", edit::backwardChar}, {"backward", edit::backwardChar},
    {"forward-char", edit::forwardChar}, {"forward", edit::forwardChar},
    {"beginning-of-line", edit::beginningOfLine}, {"head", edit::beginningOfLine},
    {"end-of-line", edit::endOfLine}, {"tail", edit::endOfLine},
    {"backward-word", edit::backwardWord},
    {"forward-word", edit::forwardWord},
    {"delete-char", edit::deleteChar}, {"erase", edit::deleteChar},
    {"backward-delete-char", edit::backwardDeleteChar}, {"back_and_erase", edit::backwardDeleteChar},
    {"erase-or-list", edit::eraseOrList}, {"erase_or_list", edit::eraseOrList},
    {"erase_list_or_bye", edit::eraseListOrBye},
    {"kill-line", edit::killLine}, {"erase_line", edit::killLine},
    {"unix-word-rubout", edit::unixWordRubout},
    {"kill-whole-line", edit::killWholeLine}, {"cancel", edit::killWholeLine},
    {"erase_all", edit::killWholeLine}, {"unix-line-discard", edit::killWholeLine},
    {"paste", edit::yank}, {"yank", edit::yank},
    {"swap-char", edit::swapChar},
    {"clear-screen", edit::clearScreen}, {"clear", edit::clearScreen},
    {"accept-line", edit::acceptLine}, {"enter", edit::acceptLine},
    {"abort", edit::abort},
    {"bye", edit::bye},
    {"none", edit::none},
    {"previous-history", edit::previousHistory}, {"previous", edit::previousHistory},
    {"next-history", edit::nextHistory}, {"next", edit::nextHistory},
    {"vzlike-previous-history", edit::vzPreviousHistory}, {"vz_previous", edit::vzPreviousHistory},
    {"vzlike-next-history", edit::vzNextHistory}, {"vz_next", edit::vzNextHistory},
    {"complete-or-list", edit::completeOrList}, {"complete_or_list", edit::completeOrList},
    {"complete-next", edit::completeNext},
    {"complete-previous", edit::completePrevious},
    {"possible-completions", edit::possibleCompletions},
    {"menu-complete", edit::menuComplete},
    {"history-search-backward", edit::historySearchBackward},
    {"history-search-forward", edit::historySearchForward},
    {"accept-suggestion", edit::acceptSuggestion},
    {"undo", edit::undo},
    {"reverse-search-history", edit::reverseSearchHistory},
    {"forward-search-history", edit::forwardSearchHistory},
    {"yank-last-arg", edit::yankLastArg},
    {"kill-word", edit::killWord},
    {"upcase-word", edit::upcaseWord},
    {"downcase-word", edit::downcaseWord},
    {"capitalize-word", edit::capitalizeWord},
    {"edit-command-line", edit::editCommandLine},
};

struct DefaultBinding {
  int key;
  EditCommand command;
};

// initKeyMap writes these without a range check, so each code must be below KeyMapSize; the
// highest here, 0x194, needs at least 405 slots. Control codes not listed, such as 0x11, stay on
// edit::none.
const DefaultBinding defaultBindings[] = {
    {0x01, edit::beginningOfLine},     // CTRL_A
    {0x02, edit::backwardChar},        // CTRL_B
    {0x03, edit::abort},               // CTRL_C
    {0x04, edit::eraseListOrBye},      // CTRL_D
    {0x05, edit::endOfLine},           // CTRL_E
    {0x06, edit::forwardChar},         // CTRL_F
    {0x08, edit::backwardDeleteChar},  // BACKSPACE, CTRL_H
    {0x09, edit::completeOrList},      // TAB, CTRL_I
    {0x0B, edit::killLine},            // CTRL_K
    {0x0C, edit::clearScreen},         // CTRL_L
    {0x0D, edit::acceptLine},          // ENTER, RETURN, CTRL_M
    {0x0E, edit::nextHistory},         // CTRL_N
    {0x0F, edit::completeNext},        // CTRL_O
    {0x10, edit::previousHistory},     // CTRL_P
    {0x12, edit::reverseSearchHistory},  // CTRL_R
    {0x13, edit::forwardSearchHistory},  // CTRL_S
    {0x14, edit::swapChar},            // CTRL_T
    {0x15, edit::killToBeginning},     // CTRL_U
    {0x16, edit::quote},               // CTRL_V
    {0x17, edit::unixWordRubout},      // CTRL_W
    {0x19, edit::yank},                // CTRL_Y
    {0x1A, edit::bye},                 // CTRL_Z
    {0x1B, edit::killWholeLine},       // ESCAPE
    {0x7F, edit::deleteChar},          // DEL
    {0x112, edit::editCommandLine},    // ALT_E
    {0x116, edit::upcaseWord},         // ALT_U
    {0x120, edit::killWord},           // ALT_D
    {0x121, edit::forwardWord},        // ALT_F
    {0x126, edit::downcaseWord},       // ALT_L
    {0x12E, edit::capitalizeWord},     // ALT_C
    {0x130, edit::backwardWord},       // ALT_B
    {0x134, edit::yankLastArg},        // ALT_PERIOD
    {0x147, edit::beginningOfLine},    // HOME
    {0x148, edit::previousHistory},    // UP
    {0x14B, edit::backwardChar},       // LEFT
    {0x14D, edit::forwardChar},        // RIGHT
    {0x14F, edit::endOfLine},          // END
    {0x150, edit::nextHistory},        // DOWN
    {0x153, edit::deleteChar},         // the extended Delete key
    {0x173, edit::backwardWord},       // CTRL_LEFT
    {0x174, edit::forwardWord},        // CTRL_RIGHT
    {0x194, edit::completeNext},       // CTRL_TAB
};

bool keyMapReady = false;

}  // namespace

// Replaces whatever the key was bound to; other keys with the same command keep it. Key maps must
// be initialised first, or the defaults would later overwrite this binding.
int EditFunction::bindTo(int key) {
  if (key < 0 || key >= KeyMapSize) return -1;
  keyMap[key] = command;
  return 0;
}

void initKeyMap() {
  // Later calls must change nothing, since refilling the map would undo bindings made in between.
  if (keyMapReady) return;
  keyMapReady = true;
  for (const NamedCommand& named : namedCommands) {
    auto* function = new EditFunction(named.name, named.command);
    // Once stored, the object stays reachable through the table, from which bindKey casts it back;
    // one that could not be stored is deleted here.
    if (commandNames.put(function->name, function) != 0) delete function;
  }
  // The general rule goes in first and the exceptions after it: 0x7F gets insertSelf here and
  // deleteChar from the default bindings.
  for (int key = 0; key < KeyMapSize; ++key)
    keyMap[key] = key >= 32 && key <= 255 ? edit::insertSelf : edit::none;
  for (const DefaultBinding& binding : defaultBindings) keyMap[binding.key] = binding.command;
}

EditCommand commandFor(int key, bool typed) {
  initKeyMap();
  // A tab that was not typed is text, so it is inserted even while the key is bound to completion.
  if (key == '\t' && !typed) return edit::insertSelf;
  // Codes outside the map, negative ones included, count as text, so callers that can receive a
  // negative key test for it first.
  return key >= 0 && key < KeyMapSize ? keyMap[key] : edit::insertSelf;
}

// Depends on the current bindings: a letter rebound to another command is no longer a character
// key. Negative codes and tab give false, although commandFor can answer insertSelf for them.
bool isCharacterKey(int key) {
  if (key == PastedKeyCode) return false;
  if (key >= KeyMapSize) return true;
  return key >= 0x20 && key < 0x100 && key != 0x7F && commandFor(key) == edit::insertSelf;
}

// Returns 0, -1 for an unknown command, or -3 for a key that is unknown or outside the map. The
// command is checked first, so -1 wins when both names are wrong.
int bindKey(const char* keyName, const char* commandName) {
  initKeyMap();
  auto* function = static_cast<EditFunction*>(commandNames.get(commandName ? commandName : ""));
  if (function == nullptr) return -1;
  int key = lookupKeyName(keyName ? keyName : "");
  if (key < 0 || function->bindTo(key) != 0) return -3;
  return 0;
}
