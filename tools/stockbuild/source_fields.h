// Reading the readable stock sources (JSON with comments) into the game's records, field by
// field, and writing records back out as JSON so that a record reloaded from the binary file can
// be compared with the one built from the source. A field is declared once, as a Field<R>, and
// that declaration serves both directions, so the reader and the comparison cannot drift apart.
//
// Every failure throws SourceError with the source file and the field path
// ("human.cre.json: castes[1].body.parts[3].layers[0].material: no material named \"flsh\"").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/owned_text.h"
#include "platform/string_list.h"

// Keys keep the source's order, so dumps and differences read like the source.
using Json = nlohmann::ordered_json;

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The names each definition file of the build gave its records, in index order, by kind word
// and file name: names["colour"]["stock"] = {"crimson", "ochre", ...}. A reference by name
// resolves against the files a record's own file lists (its trailing lists), counting records
// across those files in list order, as the catalogue counts them.
using NameTables = std::map<std::string, std::map<std::string, std::vector<std::string>>, std::less<>>;

struct BuildContext {
    std::string source_file;        // the source's file name, for messages
    std::vector<std::string> path;  // the field path being read
    NameTables names;               // every source's record names, gathered before any build
    // The file being built's own lists of the files it draws on, by kind word ("mat" -> {"stock"}):
    // a reference by name counts records across these files. The kind module sets them from the
    // file's trailing lists before it reads the records.
    std::map<std::string, std::vector<std::string>, std::less<>> lists;
    std::string game_root;          // the folder whose stock/ the build writes

    [[noreturn]] void fail(const std::string& message) const;
    // "<source_file>: <path>" (or the file alone at the top).
    std::string where() const;
};

// Pushes a path element for the lifetime of the scope: "name", or "[i]" appended to the last.
struct PathScope {
    PathScope(BuildContext& c, const std::string& element);
    PathScope(BuildContext& c, size_t index);
    ~PathScope();
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;
    BuildContext& context;
};

// Parses a source file (comments allowed). Fails with the parser's message and line.
Json parse_source_file(BuildContext& c, const std::string& path);

// ---- Words and names ----------------------------------------------------------------------

// The words an enum field accepts, as the editors show them, each with its stored value.
struct WordTable {
    std::vector<std::pair<std::string, int64_t>> words;
    int64_t value_of(const BuildContext& c, const Json& word) const;  // fails on an unknown word
    std::string word_of(int64_t value) const;                         // "#<value>" when none
};

// The index of `name` among the records of `files` of the kind (counted across the files in
// order). Fails when no record has that name (names compare without regard to case).
int32_t resolve_name(const BuildContext& c, const std::string& kind, const std::vector<std::string>& files,
                     const std::string& name);
// Records the names of a built file so later files can refer to them.
void register_names(BuildContext& c, const std::string& kind, const std::string& file,
                    std::vector<std::string> names);
// The name of index `index` among the records of `files`, "#<index>" when out of range.
std::string name_at(const BuildContext& c, const std::string& kind, const std::vector<std::string>& files,
                    int64_t index);

// ---- Field declarations ---------------------------------------------------------------------

template <class R>
struct Field {
    std::string name;
    std::function<void(BuildContext&, const Json&, R&)> read;  // called only when the key is present
    std::function<Json(const BuildContext&, const R&)> write;
};
template <class R>
using Fields = std::vector<Field<R>>;

// Reads every key of `object` through its field (an unknown key fails, so a misspelt field
// cannot be silently ignored); fields whose key is absent keep the record's value.
template <class R>
void read_record(BuildContext& c, const Json& object, R& record, const Fields<R>& fields);
// Every field's value, keyed by the field names.
template <class R>
Json write_record(const BuildContext& c, const R& record, const Fields<R>& fields);

// Fails naming the first path where the two differ ("<where>: <path>: built X, reloaded Y").
void require_same(const BuildContext& c, const Json& built, const Json& reloaded, const std::string& what);

// Number checks: integral members take integers in the member type's range; a double member
// takes any number; bool takes true/false.
int64_t read_integer(const BuildContext& c, const Json& value, int64_t low, int64_t high);
double read_double(const BuildContext& c, const Json& value);
std::string read_string(const BuildContext& c, const Json& value);
const Json& require_array(const BuildContext& c, const Json& value);
const Json& require_object(const BuildContext& c, const Json& value);

template <class T>
void read_number(BuildContext& c, const Json& value, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) c.fail("expected true or false");
        out = value.get<bool>();
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(read_double(c, value));
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        out = static_cast<T>(read_integer(c, value, std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
    } else {
        out = static_cast<T>(read_integer(c, value, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                          static_cast<int64_t>(std::numeric_limits<T>::max())));
    }
}
template <class T>
Json write_number(const T& v) {
    if constexpr (std::is_enum_v<T>) return Json(static_cast<int64_t>(v));
    else if constexpr (std::is_same_v<T, bool>) return Json(v);
    else if constexpr (std::is_floating_point_v<T>) return Json(static_cast<double>(v));
    else return Json(static_cast<int64_t>(v));
}

// A number member (integral, enum held as a number, double, bool).
template <class R, class T>
Field<R> number(std::string name, T R::*member) {
    return {std::move(name), [member](BuildContext& c, const Json& v, R& r) { read_number(c, v, r.*member); },
            [member](const BuildContext&, const R& r) { return write_number(r.*member); }};
}

// A fixed array of numbers (T m[N]); the source gives all N values, or fewer to leave the rest.
template <class R, class T, size_t N>
Field<R> numbers(std::string name, T (R::*member)[N]) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                if (a.size() > N) c.fail("at most " + std::to_string(N) + " values");
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    read_number(c, a[i], (r.*member)[i]);
                }
            },
            [member](const BuildContext&, const R& r) {
                Json a = Json::array();
                for (size_t i = 0; i < N; ++i) a.push_back(write_number((r.*member)[i]));
                return a;
            }};
}

// A vector of numbers.
template <class R, class T>
Field<R> number_list(std::string name, std::vector<T> R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                (r.*member).assign(a.size(), T{});
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    read_number(c, a[i], (r.*member)[i]);
                }
            },
            [member](const BuildContext&, const R& r) {
                Json a = Json::array();
                for (const T& x : r.*member) a.push_back(write_number(x));
                return a;
            }};
}

// An enum (or a number that stands for one) named by a word of the table.
template <class R, class T>
Field<R> word(std::string name, T R::*member, const WordTable& table) {
    return {std::move(name),
            [member, &table](BuildContext& c, const Json& v, R& r) {
                r.*member = static_cast<T>(table.value_of(c, v));
            },
            [member, &table](const BuildContext&, const R& r) {
                return Json(table.word_of(static_cast<int64_t>(r.*member)));
            }};
}

// Bit flags given as a list of the table's words (each word's value is its bit).
template <class R, class T>
Field<R> flag_words(std::string name, T R::*member, const WordTable& table) {
    return {std::move(name),
            [member, &table](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                int64_t bits = 0;
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    bits |= table.value_of(c, a[i]);
                }
                r.*member = static_cast<T>(bits);
            },
            [member, &table](const BuildContext&, const R& r) {
                Json a = Json::array();
                int64_t bits = static_cast<int64_t>(r.*member);
                for (const auto& [w, bit] : table.words)
                    if (bit != 0 && (bits & bit) == bit) a.push_back(w);
                return a;
            }};
}

// An OwnedText: a string, or null for "none".
template <class R>
Field<R> text(std::string name, OwnedText R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                if (v.is_null()) r.*member = std::nullopt;
                else r.*member = read_string(c, v);
            },
            [member](const BuildContext&, const R& r) { return r.*member ? Json(*(r.*member)) : Json(nullptr); }};
}

// A StringList: an array of strings (null for an absent entry).
template <class R>
Field<R> name_list(std::string name, StringList R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                (r.*member).clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    if (a[i].is_null()) (r.*member).push_back(std::nullopt);
                    else (r.*member).push_back(read_string(c, a[i]));
                }
            },
            [member](const BuildContext&, const R& r) {
                Json a = Json::array();
                for (const OwnedText& t : r.*member) a.push_back(t ? Json(*t) : Json(nullptr));
                return a;
            }};
}

// The files the file being built lists for `kind`; fails when it lists none.
const std::vector<std::string>& listed_files(const BuildContext& c, const std::string& kind);

// An index member given by the name of a record of `kind` among the files the file being built
// lists for that kind (BuildContext::lists). With `allow_none`, null stands for -1.
template <class R, class T>
Field<R> reference(std::string name, T R::*member, std::string kind, bool allow_none = false) {
    return {std::move(name),
            [member, kind, allow_none](BuildContext& c, const Json& v, R& r) {
                if (v.is_null() && allow_none) {
                    r.*member = static_cast<T>(-1);
                    return;
                }
                r.*member = static_cast<T>(resolve_name(c, kind, listed_files(c, kind), read_string(c, v)));
            },
            [member, kind, allow_none](const BuildContext& c, const R& r) {
                if (allow_none && static_cast<int64_t>(r.*member) == -1) return Json(nullptr);
                return Json(name_at(c, kind, listed_files(c, kind), static_cast<int64_t>(r.*member)));
            }};
}

// A nested record held by value.
template <class R, class S>
Field<R> record(std::string name, S R::*member, const Fields<S>& fields) {
    return {std::move(name),
            [member, &fields](BuildContext& c, const Json& v, R& r) { read_record(c, v, r.*member, fields); },
            [member, &fields](const BuildContext& c, const R& r) { return write_record(c, r.*member, fields); }};
}

// A record behind a unique_ptr: null or absent for none.
template <class R, class S>
Field<R> optional_record(std::string name, std::unique_ptr<S> R::*member, const Fields<S>& fields) {
    return {std::move(name),
            [member, &fields](BuildContext& c, const Json& v, R& r) {
                if (v.is_null()) {
                    (r.*member).reset();
                    return;
                }
                auto s = std::make_unique<S>();
                read_record(c, v, *s, fields);
                r.*member = std::move(s);
            },
            [member, &fields](const BuildContext& c, const R& r) {
                return r.*member ? write_record(c, *(r.*member), fields) : Json(nullptr);
            }};
}

namespace source_detail {
template <class S>
S& element(S& s) { return s; }
template <class S>
S& element(std::unique_ptr<S>& s) { return *s; }
template <class S>
const S& element(const S& s) { return s; }
template <class S>
const S& element(const std::unique_ptr<S>& s) { return *s; }
template <class E>
struct element_type { using type = E; };
template <class S>
struct element_type<std::unique_ptr<S>> { using type = S; };
}  // namespace source_detail

// A list of records: std::vector<S> or std::vector<std::unique_ptr<S>> (RecordList). Reading
// replaces the list; every element starts from S's constructor defaults. A null element of a
// pointer list is written as null and may be given as null.
template <class R, class E>
Field<R> records(std::string name, std::vector<E> R::*member,
                 const Fields<typename source_detail::element_type<E>::type>& fields) {
    using S = typename source_detail::element_type<E>::type;
    constexpr bool pointers = !std::is_same_v<E, S>;
    return {std::move(name),
            [member, &fields](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                (r.*member).clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    if constexpr (pointers) {
                        if (a[i].is_null()) {
                            (r.*member).push_back(nullptr);
                            continue;
                        }
                        auto s = std::make_unique<S>();
                        read_record(c, a[i], *s, fields);
                        (r.*member).push_back(std::move(s));
                    } else {
                        S s{};
                        read_record(c, a[i], s, fields);
                        (r.*member).push_back(std::move(s));
                    }
                }
            },
            [member, &fields](const BuildContext& c, const R& r) {
                Json a = Json::array();
                for (const E& e : r.*member) {
                    if constexpr (pointers) {
                        if (!e) {
                            a.push_back(nullptr);
                            continue;
                        }
                    }
                    a.push_back(write_record(c, source_detail::element(e), fields));
                }
                return a;
            }};
}

// Any other shape: the caller's own reader and writer.
template <class R>
Field<R> custom(std::string name, std::function<void(BuildContext&, const Json&, R&)> read,
                std::function<Json(const BuildContext&, const R&)> write) {
    return {std::move(name), std::move(read), std::move(write)};
}

// ---- Record reading and writing -------------------------------------------------------------

template <class R>
void read_record(BuildContext& c, const Json& object, R& record, const Fields<R>& fields) {
    require_object(c, object);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Field<R>* field = nullptr;
        for (const Field<R>& f : fields)
            if (f.name == it.key()) field = &f;
        PathScope p(c, it.key());
        if (!field) c.fail("no such field");
        field->read(c, it.value(), record);
    }
}

template <class R>
Json write_record(const BuildContext& c, const R& record, const Fields<R>& fields) {
    Json out = Json::object();
    for (const Field<R>& f : fields) out[f.name] = f.write(c, record);
    return out;
}

// ---- Writing and checking built files -------------------------------------------------------

// The recorded message boxes (caption: text), joined, for messages after a loader refused.
std::string recorded_box_texts();
// Fails with `what` and the recorded boxes when `ok` is false; clears the recorded boxes.
void require_loaded(const BuildContext& c, bool ok, const std::string& what);
// Reads root/stock/<file> whole. Fails when it cannot.
std::vector<uint8_t> read_built_file(const BuildContext& c, const std::string& file);
// Fails naming the first differing byte when the two saves differ.
void require_same_bytes(const BuildContext& c, const std::vector<uint8_t>& first,
                        const std::vector<uint8_t>& second, const std::string& file);
