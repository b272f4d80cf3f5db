/*
 * Gives the editor its colours from "editcolors", parsed into one slot per kind. Both accessors
 * call load first, so a changed option takes effect at the next draw, while an unchanged one costs
 * a text comparison.
 */
#include "editor/line_colors.h"

#include "base/colors.h"
#include "editor/settings.h"

namespace {

// Both arrays are indexed by Slot and must keep its order.
const char* const slotKeys[] = {"al", "bi", "su", "ex", "nf", "sg"};
const char* const defaultColors[] = {"36", "33", "35", "32", "31", "2"};

// Only what selects a colour reaches the terminal: no other sequence can
// be smuggled in through the option.
bool isColorParameters(const String& text) {
  if (text.empty()) return false;
  for (int i = 0; i < text.length(); ++i)
    if (!((text[i] >= '0' && text[i] <= '9') || text[i] == ';')) return false;
  return true;
}

}  // namespace

void LineColors::load() {
  const char* text = settings().option("editcolors");
  const std::string now = text != nullptr ? text : "";
  // Without `loaded`, an unset option would equal the initial empty loadedFrom and the defaults
  // would never be filled in.
  if (loaded && now == loadedFrom) return;
  loaded = true;
  loadedFrom = now;
  // Starting from the defaults lets an item removed from the option lose its old colour.
  for (int i = 0; i < SlotCount; ++i) colors[i] = defaultColors[i];
  eachColorItem(now.c_str(), [this](const String& key, const String& parameters) {
    for (int i = 0; i < SlotCount; ++i)
      if (key == slotKeys[i] && isColorParameters(parameters)) colors[i] = parameters.text();
    return true;
  });
}

const std::string& LineColors::command(CommandKind kind) {
  // Static, because a reference to it is returned.
  static const std::string none;
  load();
  switch (kind) {
    case CommandKind::Alias: return colors[AliasColor];
    case CommandKind::Builtin: return colors[BuiltinColor];
    case CommandKind::Sub: return colors[SubColor];
    case CommandKind::Program: return colors[ProgramColor];
    case CommandKind::NotFound: return colors[NotFoundColor];
    case CommandKind::Unknown: break;
  }
  return none;
}

const std::string& LineColors::suggestion() {
  load();
  return colors[SuggestionColor];
}
