/*
 * Builds a terminal's colour switch: parameters "01;32" give ESC "[01;32m".
 */
#include "base/colors.h"

String colorSequence(const String& parameters) {
  String sequence("\x1b[");
  sequence.append(parameters).append('m');
  return sequence;
}
