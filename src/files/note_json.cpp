/*
 * Writes note replies as JSON by appending into one reserved string. append_note writes path,
 * content and revision; written_note_json reopens that object to add the modified time;
 * note_reads_json writes an array holding, per read, either the note or its error message and code
 * name. room_for sizes each reservation.
 */
#include "files/note_json.hpp"

#include "support/json_text.hpp"

namespace fernleaf::files {
namespace {

// Room for the text with a few escapes and the reply's wrapping, so that it
// seldom has to grow (each growth copies the whole note).
size_t room_for(const Note& note) {
  const size_t text = note.path.size() + note.content.size() + note.revision.size();
  // For example, 1,600 bytes of text reserve 1,600 + 100 + 64 = 1,764.
  return text + text / 16 + 64;
}

void append_note(std::string& out, const Note& note) {
  out += "{\"path\":";
  append_json_string(out, note.path);
  out += ",\"content\":";
  append_json_string(out, note.content);
  out += ",\"revision\":";
  append_json_string(out, note.revision);
  out.push_back('}');
}

}  // namespace

std::string note_json(const Note& note) {
  std::string out;
  out.reserve(room_for(note));
  append_note(out, note);
  return out;
}

std::string written_note_json(const Note& note, uint64_t modified) {
  std::string out;
  out.reserve(room_for(note) + 32);
  append_note(out, note);
  // Drops append_note's closing "}" so that "modified" lands inside the same object.
  out.pop_back();
  out += ",\"modified\":";
  out += std::to_string(modified);
  out.push_back('}');
  return out;
}

std::string note_reads_json(const NoteReads& reads) {
  size_t room = 2;
  // A failed read needs only its message plus room for the keys and the code name.
  for (const auto& read : reads.reads) room += read ? room_for(*read) + 10 : read.error().size() + 40;
  std::string out;
  out.reserve(room);
  out.push_back('[');
  for (size_t i = 0; i < reads.reads.size(); ++i) {
    if (i != 0) out.push_back(',');
    const auto& read = reads.reads[i];
    if (read) {
      out += "{\"note\":";
      append_note(out, *read);
    } else {
      out += "{\"error\":";
      append_json_string(out, read.error());
      out += ",\"code\":";
      append_json_string(out, std::string(error_code_name(read.failure().code())));
    }
    out.push_back('}');
  }
  out.push_back(']');
  return out;
}

}  // namespace fernleaf::files
