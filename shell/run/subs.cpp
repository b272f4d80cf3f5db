#include "shell/run/subs.h"

#include "base/lasting.h"

namespace {

Lasting<Dictionary> subs(256);

}  // namespace

Dictionary& subTable = subs.value;

void storeSub(const String& name, SubBody* body) {
  auto* old = static_cast<SubBody*>(subTable.get(name.text()));
  if (old != nullptr && old->holds > 0) {
    subTable.take(name);
    old->replaced = true;
  }
  if (subTable.put(name, body) != 0) delete body;
}
