#include "shell/plan/statement.h"

#include <cstring>

#include "shell/name_tables.h"
#include "base/paths.h"
#include "base/scan.h"
#include "platform/host.h"
#include "shell/expand/words.h"
#include "shell/plan/aliases.h"
#include "shell/road.h"
#include "shell/run/meaning.h"
#include "shell/run/subs.h"

namespace {

// Backquoted commands are units of a line while the option is set.
bool commandsInLines() { return switchSet(Switch::Backquote); }

// The label a label line records: the text after its ":", trimmed and in
// lower case (empty: nothing is recorded).
String labelOf(const String& text) {
  String label(text.text() + 1);
  label.trim();
  label.mapChars(toLowerAscii);
  return label;
}

// The command put in front of a background statement.
void appendStartCommand(String& command) {
  const char* start = optionText("start");
  command.append(start ? start : "start");
  command.append(' ');
}

// One part of a pipeline between "|": its text, " 2>&1" added when the
// operator after it was "|&", and whether a "|" followed it.
struct PipeCut {
  String text;
  bool piped = false;
};

// Cuts at every "|" outside double quotes and backquoted commands; the part
// after the last one is a cut too, empty when the text ends with "|".
void cutAtPipes(const String& text, std::vector<PipeCut>& cuts) {
  const char* start = text.text();
  Scanner scan(start, commandsInLines());
  static const SeekSet pipes("|");
  while (scan.seek(pipes)) {
    cuts.push_back(PipeCut{String(start, static_cast<int>(scan.position() - start)), true});
    scan.skip(1);
    if (*scan.position() == '&') {
      cuts.back().text.append(" 2>&1");
      scan.skip(1);
    }
    start = scan.position();
  }
  // A text without "|" is its own cut and shares its text.
  cuts.push_back(PipeCut{start == text.text() ? text : String(start), false});
}

void appendSegment(const String& text, Pipeline& pipeline) {
  pipeline.segments.emplace_back();
  parseSegment(text, SegmentSyntax{commandsInLines(), true}, pipeline.segments.back());
}

void appendSegments(const String& text, Pipeline& pipeline) {
  std::vector<PipeCut> cuts;
  cutAtPipes(text, cuts);
  for (const PipeCut& cut : cuts) appendSegment(cut.text, pipeline);
}

bool isBlankByte(char c) { return isWhiteSpace(static_cast<unsigned char>(c)); }

// Where a segment's command word and the rest after it stand in its text,
// as splitWord cuts them (the rest trimmed).
struct WordSpan {
  int wordStart, wordEnd, restStart, restEnd;
};

WordSpan spanOf(const String& text) {
  WordSpan span;
  text.wordBounds(span.wordStart, span.wordEnd);
  span.restStart = span.wordEnd;
  span.restEnd = text.length();
  while (span.restStart < span.restEnd && isBlankByte(text[span.restStart])) ++span.restStart;
  while (span.restEnd > span.restStart && isBlankByte(text[span.restEnd - 1])) --span.restEnd;
  return span;
}

// Words up to this length are mapped in place, on the stack.
const int WordRoom = 64;

// The word of `length` bytes at `word` into `out` (room for length + 1) as
// the alias step maps it: characters of one byte by `map`, the others as
// they are.
template <typename Map>
void mapWord(const char* word, int length, char* out, Map map) {
  for (int i = 0; i < length;) {
    int size = characterSize(word + i);
    if (size > length - i) size = length - i;
    if (size == 1)
      out[i] = static_cast<char>(map(static_cast<unsigned char>(word[i])));
    else
      std::memcpy(out + i, word + i, static_cast<size_t>(size));
    i += size;
  }
  out[length] = '\0';
}

// True when the alias step leaves the word as it is: it names no alias,
// and without a "." it has no suffix. Short words are looked at in place.
bool plainWord(const char* word, int length) {
  if (length >= WordRoom || std::memchr(word, '.', static_cast<size_t>(length)) != nullptr)
    return false;
  if (aliasTable.size() == 0) return true;
  // The key as rewriteSegment makes it.
  char key[WordRoom];
  mapWord(word, length, key, [](int c) { return toLowerAscii(slashToBackslash(c)); });
  return aliasTable.get(key) == nullptr;
}

// The command word as the alias step writes it: every "/" a backslash.
String writtenWord(const char* word, int length) {
  if (length >= WordRoom) {
    String written(word, length);
    written.mapChars(slashToBackslash);
    return written;
  }
  char written[WordRoom];
  mapWord(word, length, written, [](int c) { return slashToBackslash(c); });
  return String(written, length);
}

// True when the text already is what the alias step writes for a word that
// nothing rewrites: the word from the start and without a slash, one blank,
// the rest, and one blank more when a "|" followed.
bool alreadyWritten(const String& text, const WordSpan& span, bool piped) {
  const char* t = text.text();
  const int length = text.length();
  if (span.wordStart != 0 || std::memchr(t, '/', static_cast<size_t>(span.wordEnd)) != nullptr) return false;
  int end = span.restStart < span.restEnd ? span.restEnd : span.wordEnd + 1;
  if (span.restStart < span.restEnd && span.restStart != span.wordEnd + 1) return false;
  if (span.wordEnd >= length || t[span.wordEnd] != ' ') return false;
  if (piped) return end + 1 == length && t[end] == ' ';
  return end == length;
}

// One cut's segment after the alias step, into `segment` (which holds the
// prefix): the word replaced by its alias text or preceded by the command of
// its suffix association, or written as the word, a blank and the rest; a
// blank follows when a "|" did.
SegmentRewrite rewriteCut(const PipeCut& cut, String& segment) {
  const String& text = cut.text;
  WordSpan span = spanOf(text);
  const char* t = text.text();
  const bool plain = plainWord(t + span.wordStart, span.wordEnd - span.wordStart);
  if (plain && segment.empty() && alreadyWritten(text, span, cut.piped)) {
    segment = text;  // shared, not copied
    return SegmentRewrite::Written;
  }
  String word = writtenWord(t + span.wordStart, span.wordEnd - span.wordStart);
  String args(t + span.restStart, span.restEnd - span.restStart);
  // A plain word names no alias and, without a ".", has no suffix: what
  // rewriteSegment writes for it is the word, a blank and the rest.
  SegmentRewrite rewrite = SegmentRewrite::Written;
  if (plain)
    segment.append(word).append(' ').append(args);
  else
    rewrite = rewriteSegment(segment, word, args);
  if (cut.piped) segment.append(' ');
  return rewrite;
}

// The pipeline's segments, each one's command word replaced by its alias or
// preceded by its suffix command; `prefix` goes in front of the first. An
// alias text that holds "|" adds segments. A segment followed by a "|"
// keeps a blank at its end (a built-in's argument text holds it). True when
// a suffix association took part.
// One cut rewritten and appended; true when a suffix association took
// part.
bool appendRewritten(const PipeCut& cut, const String& prefix, Pipeline& pipeline) {
  String segment(prefix);
  SegmentRewrite rewrite = rewriteCut(cut, segment);
  // Only an alias or suffix text, or the start command, can hold a "|"
  // of its own.
  if (rewrite != SegmentRewrite::Written || !prefix.empty())
    appendSegments(segment, pipeline);
  else
    appendSegment(segment, pipeline);
  return rewrite == SegmentRewrite::Suffix;
}

bool rewriteSegments(const String& text, const String& prefix, Pipeline& pipeline) {
  // Without a "|" byte the text is its one cut.
  if (std::strchr(text.text(), '|') == nullptr)
    return appendRewritten(PipeCut{text, false}, prefix, pipeline);
  std::vector<PipeCut> cuts;
  cutAtPipes(text, cuts);
  pipeline.segments.reserve(cuts.size());
  bool suffixed = false;
  for (size_t i = 0; i < cuts.size(); ++i)
    if (appendRewritten(cuts[i], i == 0 ? prefix : String(), pipeline)) suffixed = true;
  return suffixed;
}

// The command word of the first segment as written, and what it means,
// when nothing before the word's end is expanded: no reference ("%", "$")
// and no backquoted command. False otherwise (it is then found again each
// time the pipeline runs).
bool findKnownWord(const Pipeline& pipeline, CommandWord& word) {
  if (pipeline.segments.empty() || !literalWordCut(pipeline.segments[0], word.cut)) return false;
  resolveCommandWord(word.cut.word, word);
  return true;
}

}  // namespace

int splitStatementAt(const String& line, int from, String& statement) {
  const char* t = line.text() + from;
  // Without a ";" or "&" byte the rest is one statement: no walk needed.
  if (std::strpbrk(t, ";&") == nullptr) {
    const int end = static_cast<int>(std::strlen(t));
    if (from == 0 && end == line.length())
      statement = line;
    else
      statement.assign(t, end);
    return from + end;
  }
  statement.release();
  Scanner scan(t, commandsInLines());
  static const SeekSet ends(";&");
  while (scan.seek(ends)) {
    char c = *scan.position();
    int at = static_cast<int>(scan.position() - t);
    // A ";" ends the statement after white space, which goes with it.
    if (c == ';' && scan.afterWhiteSpace() && at > 0) {
      statement.assign(t, at - 1);
      return from + at + 1;
    }
    if (c == '&' && scan.previous() != '>' && scan.previous() != '|') {
      if (!scan.followedBy('&')) {
        statement.assign(t, at + 1);
        return from + at + 1;
      }
      scan.skip(2);  // "&&" stays in the statement
      continue;
    }
    scan.next();
  }
  int end = static_cast<int>(scan.position() - t);
  // The whole line is the statement: it shares the line's text.
  if (from == 0 && end == line.length())
    statement = line;
  else
    statement.assign(t, end);
  return from + end;
}

namespace {

// Its " ;" and "&" are its own: the line runs statement by statement, up to
// the end or an exit. A backquoted command runs so.
void runStatements(Shell& shell, const String& line) {
  String statement;
  for (int at = 0; at < line.length();) {
    at = splitStatementAt(line, at, statement);
    if (executeStatement(shell, statement) == -1) break;
  }
}

[[maybe_unused]] const bool registered = (road.runStatements = runStatements, true);

}  // namespace

namespace {

// True when the statement holds a "&&" or "||" where an operator stands.
bool holdsConditionals(const String& statement) {
  if (std::strpbrk(statement.text(), "&|") == nullptr) return false;
  Scanner scan(statement.text(), commandsInLines());
  static const SeekSet conditionals("&|");
  while (scan.seek(conditionals)) {
    if (scan.followedBy(*scan.position())) return true;
    scan.next();
  }
  return false;
}

// A statement that holds none of these bytes has no reference, quote,
// backquoted command, redirection, pipe, conditional or background
// operator: it is one segment, and expansion leaves its text as it is.
bool mayNeedPlanning(const char* text) { return std::strpbrk(text, "%$\"'`<>|&;") != nullptr; }

// A statement that is one command word and its words, that nothing expands
// or rewrites: the word (slashes as backslashes), the words after it
// (trimmed) and what the word means.
struct PlainLine {
  String word;
  String args;
  CommandWord meaning;
};

// What a plain line may run: a program or a sub.
bool runsWithoutPlan(Meaning meaning) { return meaning == Meaning::Program || meaning == Meaning::Sub; }

// No byte of mayNeedPlanning, no drive change or label, and a command word
// that the alias step leaves as it is and that names a program or a sub
// (the words after it are only taken then).
bool readPlainLine(const String& text, PlainLine& line) {
  const char* t = text.text();
  if (mayNeedPlanning(t)) return false;
  const WordSpan span = spanOf(text);
  const int length = span.wordEnd - span.wordStart;
  if (length == 0 || t[span.wordStart] == ':' ||
      (length == 2 && t[span.wordStart + 1] == ':' && span.restStart == span.restEnd))
    return false;
  line.word = writtenWord(t + span.wordStart, length);
  const bool plain = plainWord(t + span.wordStart, length);
  if (plain) {
    resolveCommandWord(line.word, line.meaning);
    if (!runsWithoutPlan(line.meaning.meaning)) return false;
  }
  line.args.assign(t + span.restStart, span.restEnd - span.restStart);
  if (plain) return true;
  String written;
  if (rewriteSegment(written, line.word, line.args) != SegmentRewrite::Written) return false;
  resolveCommandWord(line.word, line.meaning);
  return runsWithoutPlan(line.meaning.meaning);
}

// The stage runCommand would build for a plain program line.
void buildPlainStage(const PlainLine& line, Stage& stage) {
  stage.command.release();
  expandPath(stage.command, line.word.text());
  if (line.args.empty()) return;
  stage.command.append(' ');
  QuoteState quotes;
  appendSpecialWords(line.args.text(), quotes, stage.command);
}

// A plain line that calls a sub: its arguments as a built-in gets them
// (tilde and dots words expanded, the blanks at the end dropped).
void callPlainSub(Shell& shell, const PlainLine& line) {
  // Held: the call may define the sub anew.
  SubHold hold(*line.meaning.sub);
  if (std::strpbrk(line.args.text(), "~.") == nullptr) {
    hold.body().call(shell, line.word, line.args);
    return;
  }
  String args;
  QuoteState quotes;
  appendSpecialWords(line.args.text(), quotes, args);
  int end = args.length();
  while (end > 0 && isBlankByte(args[end - 1])) --end;
  args.truncate(end);
  hold.body().call(shell, line.word, args);
}

}  // namespace

bool plainProgramLine(const String& text, Stage& stage) {
  PlainLine line;
  if (!readPlainLine(text, line) || line.meaning.meaning != Meaning::Program) return false;
  buildPlainStage(line, stage);
  return true;
}

int executeStatement(Shell& shell, const String& statement) {
  // A program line or a sub's call and nothing more goes straight to its
  // start, without a plan.
  PlainLine plain;
  if (readPlainLine(statement, plain)) {
    if (plain.meaning.meaning == Meaning::Sub) {
      callPlainSub(shell, plain);
      return 0;
    }
    Stage stage;
    buildPlainStage(plain, stage);
    runProgramStage(shell, stage, statement);
    return 0;
  }
  // One pipeline needs no list of parts.
  if (!holdsConditionals(statement)) return dispatchPipeline(shell, statement);
  StatementPlan plan;
  planStatement(statement, plan);
  return runStatementPlan(shell, plan);
}

PipelineText rewritePipeline(Shell& shell, const String& text, Pipeline& pipeline) {
  PipelinePlan plan;
  planPipeline(text, plan);
  if (plan.kind != PipelinePlan::Kind::Command) {
    runPipelinePlan(shell, plan);
    pipeline = Pipeline();
    return PipelineText::Nothing;
  }
  pipeline = std::move(plan.command.pipeline);
  return PipelineText::Command;
}

void cutPipeline(const String& text, Pipeline& pipeline) {
  pipeline.text = text;
  appendSegments(text, pipeline);
}

int dispatchPipeline(Shell& shell, const String& text) {
  PipelinePlan plan;
  planPipeline(text, plan);
  return runPipelinePlan(shell, plan);
}

// A here-document begins at "<<" or "<="; a statement without either pair
// of bytes (no byte of a character of several is a "<") holds none, and is
// not parsed: a nested loop reads each line of its body once per level.
static bool mayHoldDocument(const char* text) {
  for (const char* p = std::strchr(text, '<'); p != nullptr; p = std::strchr(p + 1, '<'))
    if (p[1] == '<' || p[1] == '=') return true;
  return false;
}

// Only a program reads the here-documents of its segment: a built-in, a
// sub or a brace definition as the first command leaves the lines after
// the statement to be read as statements. A word that expansion may
// change counts as a program's.
static bool readsDocuments(const Pipeline& pipeline, size_t segment) {
  if (segment != 0) return true;
  CommandWord word;
  return !findKnownWord(pipeline, word) || word.meaning == Meaning::Program;
}

void documentEndWords(const String& statement, std::vector<String>& endWords) {
  if (!mayHoldDocument(statement.text())) return;
  StatementPlan plan;
  planStatement(statement, plan);
  for (const StatementPlan::Part& part : plan.parts) {
    String text(part.text);
    if (text.trim()[0] == ':') continue;  // a label line reads nothing
    Pipeline pipeline;
    cutPipeline(text, pipeline);
    for (size_t i = 0; i < pipeline.segments.size(); ++i) {
      if (!readsDocuments(pipeline, i)) continue;
      for (const SegmentPiece& piece : pipeline.segments[i])
        if (piece.kind == PieceKind::HereDocument) endWords.push_back(piece.endWord);
    }
  }
}

// ---- Plans -------------------------------------------------------------------

void planPipeline(const String& pipelineText, PipelinePlan& plan) {
  plan.meanings = meaningGeneration();
  plan.options = optionTable.generation();
  plan.backquotes = commandsInLines();
  String text(pipelineText);
  text.trim();
  if (text.empty()) return;
  if (text.length() == 2 && text[1] == ':' && isAsciiLetter(text[0])) {
    plan.kind = PipelinePlan::Kind::Drive;
    plan.action = text;
    return;
  }
  if (text[0] == ':') {
    plan.kind = PipelinePlan::Kind::Label;
    plan.action = labelOf(text);
    return;
  }
  String prefix;
  // The last byte first: lastChar walks the whole text.
  if (text[text.length() - 1] == '&' && text.lastChar() == '&') {
    plan.command.background = true;
    // Without "start" the host may run it in the background itself.
    if (optionText("start") == nullptr && host::backgroundWithoutStart()) plan.command.inCopy = true;
    else appendStartCommand(prefix);
    text.eraseLast();
  }
  plan.kind = PipelinePlan::Kind::Command;
  PipelinePlan::Command& command = plan.command;
  command.pipeline.text = text;
  if (rewriteSegments(text, prefix, command.pipeline)) {
    command.eachRun = true;
    return;
  }
  CommandWord word;
  if (findKnownWord(command.pipeline, word)) command.word = std::move(word);
}

bool planCurrent(const PipelinePlan& plan) {
  if (plan.command.eachRun || plan.meanings != meaningGeneration()) return false;
  if (plan.options == optionTable.generation()) return true;
  // Of the options only the backquote switch shapes a plan, and the start
  // command a background one.
  return !plan.command.background && plan.backquotes == commandsInLines();
}

int runPipelinePlan(Shell& shell, const PipelinePlan& plan) {
  switch (plan.kind) {
    case PipelinePlan::Kind::Nothing:
      return 0;
    case PipelinePlan::Kind::Drive:
      selectDrive(plan.action[0]);
      return 0;
    case PipelinePlan::Kind::Label:
      if (!plan.action.empty()) shell.setLabel(plan.action);
      return 0;
    case PipelinePlan::Kind::Command:
      break;
  }
  const PipelinePlan::Command& command = plan.command;
  const CommandWord* known = command.word ? &*command.word : nullptr;
  if (command.inCopy) return runInBackground(shell, command.pipeline, known);
  return runCommand(shell, command.pipeline, known);
}

void planStatement(const String& statement, StatementPlan& plan) {
  plan.parts.clear();
  plan.backquotes = commandsInLines();
  const char* start = statement.text();
  Scanner scan(start, plan.backquotes);
  static const SeekSet conditionals("&|");
  while (scan.seek(conditionals)) {
    char c = *scan.position();
    if (!scan.followedBy(c)) {
      scan.next();
      continue;
    }
    plan.parts.emplace_back();
    plan.parts.back().text.assign(start, static_cast<int>(scan.position() - start));
    plan.parts.back().op = c;
    scan.skip(2);
    start = scan.position();
  }
  plan.parts.emplace_back();
  plan.parts.back().text = start == statement.text() ? statement : String(start);
}

bool splitCurrent(const StatementPlan& plan) { return plan.backquotes == commandsInLines(); }

int runStatementPlan(Shell& shell, StatementPlan& plan) {
  int result = 0;
  for (StatementPlan::Part& part : plan.parts) {
    if (!part.planned || !planCurrent(part.plan)) {
      part.plan = PipelinePlan();
      planPipeline(part.text, part.plan);
      part.planned = true;
    }
    result = runPipelinePlan(shell, part.plan);
    if (part.op == 0) break;
    // A stop (exit) is never lost to the operators that follow it, and an
    // interrupt or an end signal leaves the rest of the statement unrun.
    if (result == -1 || host::interruptPending() || host::endRequested()) break;
    if ((part.op == '&') != (shell.exitStatus == 0)) break;
  }
  return result;
}
