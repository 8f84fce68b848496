/*
 * Finds ammunition types by a linear search and builds the catalogue from content. The catalogue
 * reader hands each element of "entries" to readEntry, puts the path in front of error texts on
 * their way up, and replaces the output only when everything has parsed.
 */
#include "game/weapons/AmmoDatabase.h"

#include <stdexcept>

namespace fw {

// The reference points into `entries`, so it must not be kept across a change to that vector.
const AmmoDatabase::Entry& AmmoDatabase::GetEntry(const std::string& name) const {
  for (const Entry& e : entries)
    if (e.name == name) return e;
  throw std::out_of_range("no ammunition type named \"" + name + "\"");
}

const AmmoDatabase::Entry& AmmoDatabase::GetEntry(int id) const {
  for (const Entry& e : entries)
    if (e.id == id) return e;
  throw std::out_of_range("no ammunition type with id " + std::to_string(id));
}

namespace {
// Writes straight into `out`, also when a later key fails; the caller then drops its whole local
// catalogue, so no half-read entry gets out.
std::string readEntry(const ContentValue& v, AmmoDatabase::Entry& out, FieldReader& reader) {
  if (!v.isObject()) return "expected {\"name\": ..., \"id\": ...}";
  for (const auto& [key, value] : v.members()) {
    std::string err;
    if (key == "name") {
      err = FieldCodec<std::string>::read(value, out.name, reader);
    } else if (key == "id") {
      err = FieldCodec<int>::read(value, out.id, reader);
    } else {
      err = "unknown key \"" + key + "\" (name, id)";
    }
    if (!err.empty()) return key + ": " + err;
  }
  return {};
}
}  // namespace

std::string FieldCodec<AmmoDatabase>::read(const ContentValue& v, AmmoDatabase& out, FieldReader& reader) {
  if (!v.isObject()) return "expected {\"maxId\": ..., \"freeID\": [...], \"entries\": [...]}";
  AmmoDatabase db;
  for (const auto& [key, value] : v.members()) {
    std::string err;
    if (key == "maxId") {
      err = FieldCodec<int>::read(value, db.maxId, reader);
    } else if (key == "freeID") {
      // The ids are read as a vector and then copied into the deque; after an error the copy does
      // not matter, as `db` is dropped.
      std::vector<int> ids;
      err = FieldCodec<std::vector<int>>::read(value, ids, reader);
      db.freeID.assign(ids.begin(), ids.end());
    } else if (key == "entries") {
      if (!value.isArray()) {
        err = "expected an array";
      } else {
        // Sized first, so each item is parsed in place.
        db.entries.resize(value.size());
        for (size_t i = 0; i < value.size() && err.empty(); ++i) {
          err = readEntry(value[i], db.entries[i], reader);
          // A bad id in the third entry is reported as "entries: item 2: id: ...", counting from
          // 0.
          if (!err.empty()) err = "item " + std::to_string(i) + ": " + err;
        }
      }
    } else {
      err = "unknown key \"" + key + "\" (maxId, freeID, entries)";
    }
    if (!err.empty()) return key + ": " + err;
  }
  out = std::move(db);
  return {};
}

}  // namespace fw
