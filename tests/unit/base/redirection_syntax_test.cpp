#include "base/redirection_syntax.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/stage_line.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/base/stream_fixtures.h"

namespace {

// The pieces in a short form: t(text) c(command) h(separator end-word,
// "!" when literal) and r(handle, "#" when numbered, mode letter, the
// source of a duplicate or ":" and the target).
std::string describe(const SegmentPieces& pieces) {
  std::string out;
  for (const SegmentPiece& piece : pieces) {
    switch (piece.kind) {
      case PieceKind::Text:
        out += "t(" + std::string(piece.text.text()) + ")";
        break;
      case PieceKind::Command:
        out += "c(" + std::string(piece.text.text()) + ")";
        break;
      case PieceKind::HereDocument:
        out += std::string("h(") + piece.separator + piece.endWord.text() +
               (piece.literal ? "!" : "") + ")";
        break;
      case PieceKind::Redirect: {
        const Redirection& r = piece.redirection;
        out += "r(" + std::to_string(r.handle) + (r.numbered ? "#" : "");
        out += "RWADX"[static_cast<int>(r.mode)];
        if (r.mode == RedirectMode::Duplicate) out += std::to_string(r.source);
        if (r.mode != RedirectMode::Duplicate && r.mode != RedirectMode::Discard)
          out += ":" + std::string(r.target.text());
        out += ")";
        break;
      }
    }
  }
  return out;
}

struct SegmentCase {
  TextEncoding encoding;
  const char* text;
  bool commands;
  bool hereDocuments;
  const char* pieces;
};

const SegmentCase segmentCases[] = {
    {TextEncoding::ShiftJis, "a > f b", false, false, "t(a )r(1W:f)t( b)"},
    {TextEncoding::ShiftJis, "a >>f", false, false, "t(a )r(1A:f)"},
    {TextEncoding::ShiftJis, "a 1>f 2>>g", false, false, "t(a )r(1#W:f)t( )r(2#A:g)"},
    {TextEncoding::ShiftJis, "x 2>&1 1>&2 2>&- 1>&5", false, false,
     "t(x )r(2#D1)t( )r(1#D2)t( )r(2#X)t( )r(1#D5)"},
    // The digit forms act at the end of a word too.
    {TextEncoding::ShiftJis, "abc1>x", false, false, "t(abc)r(1#W:x)"},
    {TextEncoding::ShiftJis, "12>x", false, false, "t(1)r(2#W:x)"},
    {TextEncoding::ShiftJis, "11>x 2>>y", false, false, "t(1)r(1#W:x)t( )r(2#A:y)"},
    // A digit that ends a target read before, or that is a trail byte, is
    // no handle; after a backquoted command it is one.
    {TextEncoding::ShiftJis, "> a1>b", false, false, "r(1W:a1)r(1W:b)"},
    {TextEncoding::ShiftJis, "\x81" "1>x", false, false, "t(\x81" "1)r(1W:x)"},
    {TextEncoding::ShiftJis, "`a`2>x", true, false, "c(`a`)r(2#W:x)"},
    // ">" is never a handle form; "2>&" with nothing after names a file.
    {TextEncoding::ShiftJis, ">&2 2>&", false, false, "r(1W:&2)t( )r(2#W:&)"},
    {TextEncoding::ShiftJis, "a \"> b 1>c\" d", false, false, "t(a \"> b 1>c\" d)"},
    // A target keeps its quotes as written; it ends at white space or an
    // operator outside them, and may be empty.
    {TextEncoding::ShiftJis, "a > \"x y\"z w", false, false, "t(a )r(1W:\"x y\"z)t( w)"},
    {TextEncoding::ShiftJis, "a >", false, false, "t(a )r(1W:)"},
    {TextEncoding::ShiftJis, "a > >b", false, false, "t(a )r(1W:)r(1W:b)"},
    {TextEncoding::ShiftJis, "a >x<y", false, false, "t(a )r(1W:x)r(0R:y)"},
    {TextEncoding::ShiftJis, "a <in b", false, false, "t(a )r(0R:in)t( b)"},
    // Here-documents: the end word is read at once, its quotes dropped.
    {TextEncoding::ShiftJis, "cat <<EOF x", false, true, "t(cat )h(<EOF)t( x)"},
    {TextEncoding::ShiftJis, "cat <=\"E O\" x", false, true, "t(cat )h( E O!)t( x)"},
    {TextEncoding::ShiftJis, "cat << x", false, true, "t(cat )h(<)t( x)"},
    {TextEncoding::ShiftJis, "cat <<EOF", false, false, "t(cat )r(0R:)r(0R:EOF)"},
    // A backquoted command is one piece, its operators its own; without
    // the option it is text.
    {TextEncoding::ShiftJis, "a `b > c` > d", true, false, "t(a )c(`b > c`)t( )r(1W:d)"},
    {TextEncoding::ShiftJis, "a `b > c`", false, false, "t(a `b )r(1W:c`)"},
    {TextEncoding::ShiftJis, "\"a `b` c\" > d", true, false, "t(\"a )c(`b`)t( c\" )r(1W:d)"},
    {TextEncoding::ShiftJis, "a `x``y` `z", true, false, "t(a )c(`x``y`)t( )c(`z)"},
    {TextEncoding::ShiftJis, "> `a b`x y", true, false, "r(1W:`a b`x)t( y)"},
    // Trail bytes equal to "|" and ">"-like bytes belong to their character.
    {TextEncoding::ShiftJis, "a\x83\x7C> \x83\x7C.txt", false, false,
     "t(a\x83\x7C)r(1W:\x83\x7C.txt)"},
    // A ">" with a combining mark is a character of three bytes, not ">".
    {TextEncoding::Utf8, "a >\xCC\x81 f", false, false, "t(a >\xCC\x81 f)"},
    {TextEncoding::Utf8, "\xC3\xA9>\xC3\xA9", false, false, "t(\xC3\xA9)r(1W:\xC3\xA9)"},
};

TEST(ParseSegment, CutsTheTextAsWrittenIntoPieces) {
  for (const SegmentCase& c : segmentCases) {
    TextEncodingScope encoding(c.encoding);
    SegmentPieces pieces;
    parseSegment(c.text, SegmentSyntax{c.commands, c.hereDocuments}, pieces);
    EXPECT_EQ(c.pieces, describe(pieces)) << c.text;
    std::string whole;
    for (const SegmentPiece& piece : pieces) whole += piece.text.text();
    EXPECT_EQ(c.text, whole) << c.text;
  }
}

struct RuleCase {
  const char* text;  // one redirection, its target without quotes
  bool discards;
  bool refusedBesidePipe;
};

// The two rules both sides follow: which redirections throw the output
// away, and which are ambiguous beside a pipe.
TEST(RedirectionRules, NullDeviceAndOneBesideAPipe) {
  const RuleCase cases[] = {
      {"> nul", true, false},          {">> NUL", true, false},
      {"2> x:Nul", true, false},       {"> nosuch\\nul", true, false},
      {"> dir/nuL", true, false},      {"2>&-", true, false},
      {"1>&-", true, true},            {"1> nul", true, true},
      {"> nul.txt", false, false},     {"> null", false, false},
      {"> anul", false, false},        {"> nul\\", false, false},
      {"< nul", false, false},         {"2>&1", false, false},
      {"1>&2", false, true},           {"1>>f", false, true},
      {"abc1>f", false, true},         {"> f", false, false},
  };
  for (const RuleCase& c : cases) {
    SegmentPieces pieces;
    parseSegment(c.text, SegmentSyntax{}, pieces);
    const SegmentPiece& piece = pieces.back();
    ASSERT_EQ(piece.kind, PieceKind::Redirect) << c.text;
    const Redirection& r = piece.redirection;
    EXPECT_EQ(c.discards, discardsOutput(r, r.target)) << c.text;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.refusedBesidePipe, refusedBesidePipe(r)) << c.text;
    EXPECT_EQ(c.refusedBesidePipe ? "ambigous redirect.\n" : "", ::testing::internal::GetCapturedStderr()) << c.text;
  }
}

struct TargetCase {
  const char* text;
  const char* name;
  const char* rest;  // where the cursor stops
};

TEST(ReadRedirectTarget, ReadsOneWord) {
  ScopedEnv env;
  env.set("ZYXV", "val").set("ZYXP", "/tmp/x").set("ZYXNOSUCH", nullptr);
  const TargetCase cases[] = {
      {"  file rest", "file", " rest"},
      {"file\tnext", "file", "\tnext"},
      {"", "", ""},
      {"   ", "", ""},
      {"\"a b\"c d", "a bc", " d"},
      {"\"x>y|z<w\" z", "x>y|z<w", " z"},
      // Separators stay as written: the host takes either, and a message
      // names the file as the user wrote it.
      {"a/b.txt", "a/b.txt", ""},
      {"x>y", "x", ">y"},
      {"x<y", "x", "<y"},
      {"x|y", "x", "|y"},
      {"%ZYXV%\\x", "val\\x", ""},
      {"%zyxv%.txt", "val.txt", ""},
      {"%ZYXP%/f", "/tmp/x/f", ""},
      {"%ZYXNOSUCH%", "%ZYXNOSUCH%", ""},
      {"%%x", "%%x", ""},
      {"%ZYXV", "%ZYXV", ""},
      {"%ZYXV is% x", "%ZYXV is%", " x"},
      {"%ZY>x", "%ZY", ">x"},
      {"%ZY\"V%\" x", "%ZYV%", " x"},
      {"\"%ZYXV%\"", "%ZYXV%", ""},
      {"a%ZYXV%b c", "avalb", " c"},
      // A double-byte character whose trail byte is "|" belongs to the name.
      {"\x83\x7C.txt rest", "\x83\x7C.txt", " rest"},
  };
  for (const TargetCase& c : cases) {
    const char* cursor = c.text;
    String name("stale");
    readRedirectTarget(cursor, name);
    EXPECT_STREQ(c.name, name.text()) << c.text;
    EXPECT_STREQ(c.rest, cursor) << c.text;
  }
}

}  // namespace
