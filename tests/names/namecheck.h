// Finding the names a header declares and telling English ones from the rest, for the glossary check.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace namecheck {

// Types, functions, fields, globals, constants and enumerators declared in a
// header's text, in order of first appearance. Parameters, function bodies,
// initializers, comments, strings and preprocessor lines are left out.
std::vector<std::string> declared(const std::string& text);

// The words of an identifier: split at underscores, digits and case changes
// ("mkw_getDIstate" -> mkw, get, d, istate; "MAX_LGRPICTURE2" -> max, lgrpicture), lower case.
std::vector<std::string> words(const std::string& id);

// Lower-case words of a word list (one a line); entries with capitals or apostrophes are left out.
std::set<std::string> load_words(const std::string& path);

// Every word is a single letter or runs together dictionary words and abbreviations
// ("lgrpicture" -> lgr picture); pieces of the dictionary are at least three letters.
bool english(const std::string& id, const std::set<std::string>& dict);

// Names in the first cell of each table row of the glossary, split at "::" and
// punctuation, with the heading of the section each row stands under.
struct row {
  std::string name;    // one identifier, or a file path
  std::string section; // the "## " heading above it
};
std::vector<row> glossary_rows(const std::string& markdown);

// Declared names of the header text that are not English and have no glossary row.
std::vector<std::string> unlisted(const std::string& header, const std::set<std::string>& dict,
                                  const std::set<std::string>& glossary);

} // namespace namecheck
