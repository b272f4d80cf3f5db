// parseSegment: the pieces of a segment give its text back byte for byte,
// whatever the options, and every redirection is one the runners know.
#include "base/redirection_syntax.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void check(const String& text, SegmentSyntax syntax) {
  SegmentPieces pieces;
  parseSegment(text.text(), syntax, pieces);
  String whole;
  for (const SegmentPiece& piece : pieces) {
    FUZZ_CHECK(!piece.text.empty());
    whole.append(piece.text);
    if (piece.kind == PieceKind::Command) FUZZ_CHECK(syntax.commands && piece.text[0] == '`');
    if (piece.kind == PieceKind::HereDocument) FUZZ_CHECK(syntax.hereDocuments);
    if (piece.kind != PieceKind::Redirect) continue;
    const Redirection& r = piece.redirection;
    FUZZ_CHECK(r.handle >= 0 && r.handle <= 2);
    FUZZ_CHECK((r.handle == 0) == (r.mode == RedirectMode::Read));
    if (r.mode == RedirectMode::Duplicate) FUZZ_CHECK(r.source >= 0 && r.source <= 9);
    FUZZ_CHECK(r.target.length() < piece.text.length());
  }
  FUZZ_CHECK(whole == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String text = inputText(data, size);
  for (bool commands : {false, true})
    for (bool hereDocuments : {false, true}) check(text, SegmentSyntax{commands, hereDocuments});
  return 0;
}
