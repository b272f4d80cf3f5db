// What the editor reads of the state of its owner: options by name, whether
// backquotes run, the folder and alias names completion offers, and the
// extensions the owner opens through an association. The owner hands its
// settings in once at start (useSettings); until then no option is set and
// no name is kept.
#pragma once

#include "base/dictionary.h"

class EditorSettings {
 public:
  constexpr EditorSettings() = default;
  // The option's text, null when it is not set.
  virtual const char* option(const char*) const { return nullptr; }
  // The same, its stored text first trimmed of white space at both ends.
  virtual const char* trimmedOption(const char*) const { return nullptr; }
  // A backquote runs what follows it as a command.
  virtual bool backquotes() const { return false; }
  // The folders a "~name" names and the alias names, keyed by name; null
  // when there are none.
  virtual const Dictionary* folders() const { return nullptr; }
  virtual const Dictionary* aliases() const { return nullptr; }
  // The owner opens a file with this extension (as written, without its
  // dot) through an association.
  virtual bool associates(const char*) const { return false; }

  // The option is present, whatever its text (a switch).
  bool isSet(const char* name) const { return option(name) != nullptr; }

 protected:
  // Never destroyed through this interface: the settings last as long as
  // the program.
  ~EditorSettings() = default;
};

// The settings handed in, else ones that set nothing.
const EditorSettings& settings();
// `given` lives as long as the program.
void useSettings(const EditorSettings& given);
