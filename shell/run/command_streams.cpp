#include "shell/run/command_streams.h"

#include <cstdio>

#include "base/paths.h"
#include "platform/host.h"
#include "shell/session.h"

namespace {

const char* failureOf(int handle) {
  return handle == 1 ? "can't redirect stdout.\n" : "can't redirect stderr.\n";
}

// A file target opened for writing: its writer, or null after the C
// library's message (the caller adds its own).
HandleWriter* openTarget(const String& name, RedirectMode mode) {
  if (name.empty()) {
    conErr.write("syntax error near unexpected token `newline'\n");
    return nullptr;
  }
  auto* writer = new HandleWriter(name.text(), mode == RedirectMode::Append ? "a" : "w");
  if (writer->handleValue() != -1) return writer;
  reportSystemError(name.text());
  delete writer;
  return nullptr;
}

}  // namespace

CommandStreams::CommandStreams(Shell& runner)
    : shell(runner), outermost(runner.session().outermost), savedOut(runner.out), savedErr(runner.err), out(&runner.out, 1),
      err(&runner.err, 2) {}

CommandStreams::~CommandStreams() {
  for (Stream* stream : {&err, &out}) {
    if (outermost[stream->save.target] == &stream->save) outermost[stream->save.target] = nullptr;
    restore(stream->save);
  }
  shell.out = savedOut;
  shell.err = savedErr;
  for (Stream* stream : {&out, &err})
    if (stream->file != nullptr) stream->file->closeAndReport(*shell.err);
  delete out.owned;
  delete err.owned;
}

int CommandStreams::redirect(const ExpandedSegment& segment, bool piped) {
  for (const ExpandedPiece& piece : segment.pieces) {
    if (piece.kind() != PieceKind::Redirect || piece.isText()) continue;
    if (apply(piece.written->redirection, piece.target, piped) != 0) return -1;
  }
  return 0;
}

int CommandStreams::apply(const Redirection& redirection, const String& target, bool piped) {
  const int handle = redirection.handle;
  Stream& stream = handle == 1 ? out : err;
  Stream& other = handle == 1 ? err : out;
  if (piped && refusedBesidePipe(redirection)) return -1;
  // The standard handle of a stream thrown away points at the null device
  // only when it must follow.
  if (discardsOutput(redirection, target)) {
    replace(stream, new NullWriter, Target::Discard, -1);
    return 0;
  }
  switch (redirection.mode) {
    case RedirectMode::Read:     // text for a built-in
    case RedirectMode::Discard:  // taken above
      return 0;
    case RedirectMode::Write:
    case RedirectMode::Append: {
      HandleWriter* writer = openTarget(target, redirection.mode);
      if (writer == nullptr) break;
      replaceByFile(stream, writer);
      return 0;
    }
    case RedirectMode::Duplicate: {
      if (redirection.source == 3 - handle) {
        forward(stream, other);
        return 0;
      }
      if (redirection.source == handle) return 0;
      // Another handle: the built-in writes to a copy of it.
      int copy = host::duplicateHandle(redirection.source);
      if (copy == -1) break;
      replaceByFile(stream, new HandleWriter(copy));
      return 0;
    }
  }
  conErr.write(failureOf(handle));
  return -1;
}

void CommandStreams::replace(Stream& stream, Writer* writer, Target target, int handle) {
  delete stream.owned;
  *stream.field = writer;
  stream.owned = writer;
  stream.file = nullptr;
  stream.target = target;
  stream.handle = handle;
}

void CommandStreams::replaceByFile(Stream& stream, HandleWriter* writer) {
  replace(stream, writer, Target::Handle, writer->handleValue());
  stream.file = writer;
}

// When the other stream already passes everything back to this one, the
// pair would forward in a circle; as with a duplicated handle, this stream
// then keeps what it had.
void CommandStreams::forward(Stream& stream, Stream& other) {
  auto* forwarding = dynamic_cast<ForwardWriter*>(*other.field);
  if (forwarding != nullptr && forwarding->target() == stream.field) return;
  replace(stream, new ForwardWriter(other.field), Target::Other, -1);
}

void CommandStreams::pipeInto(PipeWriter& pipe) {
  if (out.target != Target::Unchanged) return;
  *out.field = &pipe;
  out.target = Target::Handle;
  out.handle = pipe.handle();
}

void CommandStreams::forceHandles() {
  if (out.target == Target::Other) {
    force(err, 1);
    force(out, 2);
  } else {
    force(out, 2);
    force(err, 1);
  }
}

// The stream's standard handle follows its writer; a stream that forwards
// to the other one gets a copy of the other's handle, forced first.
void CommandStreams::force(Stream& stream, int otherNumber) {
  HandleSave& save = stream.save;
  switch (stream.target) {
    case Target::Unchanged:
      return;
    case Target::Handle:
      if (redirectTo(save, stream.handle) != 0) return;
      break;
    case Target::Other:
      if (redirectTo(save, otherNumber) != 0) return;
      break;
    case Target::Discard:
      if (redirectToNullDevice(save) != 0) return;
      break;
  }
  if (outermost[save.target] == nullptr) outermost[save.target] = &save;
}

ConsoleHandles::ConsoleHandles(const Session& session) {
  for (HandleSave* save : {&output, &error}) {
    const HandleSave* first = session.outermost[save->target];
    if (first != nullptr && first->saved != -1) redirectTo(*save, first->saved);
  }
}

ConsoleHandles::~ConsoleHandles() {
  restore(error);
  restore(output);
}
