// Declaration scanning, word splitting and glossary parsing for the names check.
#include "namecheck.h"

#include <cctype>
#include <fstream>

namespace namecheck {

namespace {

// Technical abbreviations and spellings of this code that no dictionary lists.
const std::set<std::string> Abbreviations = {
    "abc", "alloc", "anim", "buf", "ccw", "ci", "ctrl", "cx", "cy", "dd", "def", "del", "desc",
    "dest", "di", "dir", "dst", "dx", "dy", "esc", "fopen", "gfx", "id", "inc", "inf", "init",
    "kb", "lbutton", "lctrl", "lalt", "lev", "leb", "lgr", "lshift", "lst", "mk", "mkw", "mofl",
    "ms", "mx", "my", "nav", "nh", "nm", "nt", "nw", "nx", "ny", "ok", "pal", "pcx", "pgdown",
    "pgup", "pic", "png", "pos", "px", "rbutton", "rec", "res", "rgb", "rshift", "sc", "sdl",
    "sp", "spr", "src", "transp", "ul", "ur", "ll", "lr", "wav", "xe", "bx", "by", "centre",
    "centred", "colour", "colours", "xsize", "ysize", "exe", "renderer", "glyphs", "len", "susp",
    "dec", "ext", "char", "kbhit", "remap", "frac", "integ", "pi", "blt", "cw", "vel", "seg"};
// Two-letter words that may take part in a run of words.
const std::set<std::string> Short = {"at", "by", "in", "is", "of", "on", "to", "up"};
// Hungarian words of this code that an English dictionary also lists (or that runs of
// short English words spell): they never count as English.
const std::set<std::string> Hungarian = {"be", "cella", "el", "hang", "ido", "jobb", "ki", "kisebb",
                                         "lista", "nincs", "ora", "sor", "sugar", "test", "tipus",
                                         "tomb", "topol", "volta", "voltb", "animalt", "fordul",
                                         "jobbra", "legjobb", "killerekelore", "tomeg"};

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool isid(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// Tokens of the text without comments, string and character literals and preprocessor lines.
std::vector<std::string> tokens(const std::string& t) {
  std::vector<std::string> out;
  std::size_t i = 0, n = t.size();
  // Stays true over leading blanks, so an indented # still starts a directive, while a # after
  // other text on the line does not.
  bool linestart = true;
  while (i < n) {
    char c = t[i];
    if (c == '\n') {
      linestart = true;
      ++i;
      continue;
    }
    if (std::isspace((unsigned char)c)) {
      ++i;
      continue;
    }
    if (linestart && c == '#') { // to the end of the line, continuations included
      while (i < n && t[i] != '\n') {
        // A backslash takes the next character with it, so an escaped newline does not end the
        // directive.
        if (t[i] == '\\' && i + 1 < n)
          ++i;
        ++i;
      }
      continue;
    }
    linestart = false;
    if (t.compare(i, 2, "//") == 0) {
      while (i < n && t[i] != '\n')
        ++i;
      continue;
    }
    if (t.compare(i, 2, "/*") == 0) {
      std::size_t e = t.find("*/", i + 2);
      // An unterminated comment swallows the rest of the text.
      i = e == std::string::npos ? n : e + 2;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      // Stepping two over a backslash keeps an escaped quote from ending the literal. Braces or
      // names inside a literal never reach declared.
      while (j < n && t[j] != c && t[j] != '\n')
        j += t[j] == '\\' ? 2 : 1;
      out.push_back(std::string(1, c)); // stands for the literal
      i = j + 1;
      continue;
    }
    if (isid(c)) {
      std::size_t j = i;
      while (j < n && isid(t[j]))
        ++j;
      out.push_back(t.substr(i, j - i));
      i = j;
      continue;
    }
    // These pairs stay single tokens so that declared can tell "::" from the ":" of a base list or
    // bit field, and an attribute from an array bound.
    if (t.compare(i, 2, "::") == 0 || t.compare(i, 2, "[[") == 0 || t.compare(i, 2, "]]") == 0) {
      out.push_back(t.substr(i, 2));
      i += 2;
      continue;
    }
    out.push_back(std::string(1, c));
    ++i;
  }
  return out;
}

// std is no keyword but is listed too, so that "using namespace std;" does not report it as a
// declared name.
const std::set<std::string> Keywords = {
    "alignas", "alignof", "auto", "bool", "break", "case", "catch", "char", "class", "const",
    "constexpr", "consteval", "constinit", "continue", "decltype", "default", "delete", "do",
    "double", "else", "enum", "explicit", "extern", "false", "final", "float", "for", "friend",
    "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "nullptr", "operator",
    "override", "private", "protected", "public", "return", "short", "signed", "sizeof", "static",
    "static_assert", "struct", "switch", "template", "this", "throw", "true", "typedef", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "while", "std"};

// Tokens made of isid characters can also be numbers such as 10; the test of the first character
// turns those away.
bool identifier(const std::string& s) {
  return !s.empty() && (std::isalpha((unsigned char)s[0]) || s[0] == '_') && !Keywords.count(s);
}

} // namespace

// There is no grammar here: at class, namespace or file level a name counts as declared because of
// the token after it. In "vekt2 e{1.0, 0.0};" vekt2 is followed by a name and is passed over,
// while e is followed by "{" and is taken.
std::vector<std::string> declared(const std::string& text) {
  std::vector<std::string> t = tokens(text), out;
  std::set<std::string> seen;
  // Only the first appearance is kept, so a class declared ahead and defined later is listed once.
  auto add = [&](const std::string& s) {
    if (seen.insert(s).second)
      out.push_back(s);
  };
  // Brace kinds: 's' a class, namespace or enum scope ('e' enum), 'o' anything else.
  std::vector<char> braces;
  bool classkey = false, enumkey = false; // the statement so far names a class or an enum
  int angle = 0;
  // With no brace open we are at file level, which counts as a scope. Once an 'o' is on the stack,
  // only braces are looked at until it is popped again.
  auto in_scope = [&] { return braces.empty() || braces.back() != 'o'; };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const std::string& s = t[i];
    if (!in_scope()) { // inside a function body or a braced initializer
      if (s == "{")
        braces.push_back('o');
      else if (s == "}")
        braces.pop_back();
      continue;
    }
    if (s == "[[") { // attributes
      // Stops on the "]]" itself; the outer loop's ++i then steps past it.
      while (i < t.size() && t[i] != "]]")
        ++i;
      continue;
    }
    if (s == "(" || s == "[") { // parameters, array bounds, arguments: skipped whole
      if (s == "(" && i + 3 < t.size() && t[i + 1] == "*" && identifier(t[i + 2]) && t[i + 3] == ")")
        add(t[i + 2]); // a pointer to a function
      int depth = 0;
      // Both kinds of bracket share one depth, and the loop stops on the closer that brings it to
      // 0. For "void (*Kephorog)(const char*)" the parameter list is a second group, skipped on a
      // later turn.
      for (; i < t.size(); ++i) {
        if (t[i] == "(" || t[i] == "[")
          ++depth;
        else if (t[i] == ")" || t[i] == "]")
          if (--depth == 0)
            break;
      }
      continue;
    }
    if (s == "=") { // an initializer, up to the next declarator or the end of the statement
      int depth = 0;
      // In "a = f(1, 2), b" the first comma is at depth 1 and is passed over; the second, at depth
      // 0, ends the initializer. A closer at depth 0 ends it too, as after the last enumerator in
      // "{ egy, ketto = 2 }".
      for (++i; i < t.size(); ++i) {
        const std::string& u = t[i];
        if (u == "(" || u == "[" || u == "{")
          ++depth;
        else if (u == ")" || u == "]" || u == "}") {
          if (depth == 0)
            break;
          --depth;
        } else if (depth == 0 && (u == "," || u == ";"))
          break;
      }
      // Step back so that the outer loop sees the stopping token: a "}" still has to pop its scope
      // and a ";" to clear the flags.
      --i;
      continue;
    }
    if (s == "<" && !braces.empty() && braces.back() == 'e')
      continue;
    // Tokens give ">>" as two ">", so nested template arguments count back down to 0 one at a
    // time.
    if (s == "<") {
      ++angle;
      continue;
    }
    if (s == ">") {
      // The ">" of a trailing return arrow arrives with no "<" open. Going below 0 would make the
      // next template's arguments look like declarations.
      if (angle > 0)
        --angle;
      continue;
    }
    // This stands before the class test, so the "class" in "template <class T>" does not mark the
    // statement as a class.
    if (angle > 0)
      continue;
    if (s == "class" || s == "struct" || s == "union" || s == "namespace")
      classkey = true;
    if (s == "enum")
      classkey = enumkey = true;
    if (s == "{") {
      char prev = i > 0 ? t[i - 1][0] : ';';
      // A class key alone is not enough: in "struct picture load() {" the brace follows ")" and
      // opens a function body.
      bool scope = classkey && prev != ')' && prev != '=';
      braces.push_back(scope ? (enumkey ? 'e' : 's') : 'o');
      classkey = enumkey = false;
      continue;
    }
    if (s == "}") {
      if (!braces.empty())
        braces.pop_back();
      continue;
    }
    if (s == ";") {
      classkey = enumkey = false;
      continue;
    }
    if (s == "operator") { // the operator's own token is no name
      // Left in place, the "<" of operator< would raise angle and hide the names after it.
      ++i;
      continue;
    }
    if (!identifier(s) || i + 1 >= t.size())
      continue;
    if (i > 0 && (t[i - 1] == "::" || t[i - 1] == "." || t[i - 1] == "->"))
      continue; // a qualified use: its declaration is elsewhere
    const std::string& next = t[i + 1];
    // The last enumerator may have no comma after it, as harom in "{ egy, ketto = 2, harom }".
    bool enumerator = !braces.empty() && braces.back() == 'e' && next == "}";
    // A base class standing just before the "{" passes this test as well, so "class kepes : public
    // alap {" yields both kepes and alap.
    if (next == "(" || next == ";" || next == "=" || next == "," || next == "[" || next == "{" ||
        next == ":" || enumerator)
      add(s);
  }
  return out;
}

std::vector<std::string> words(const std::string& id) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty())
      out.push_back(cur);
    cur.clear();
  };
  for (std::size_t i = 0; i < id.size(); ++i) {
    unsigned char c = id[i];
    if (c == '_' || std::isdigit(c)) {
      flush();
      continue;
    }
    // A non-empty cur means the previous character was added to it, so id[i - 1] exists. A capital
    // starts a word after a lower-case letter, or as the last of a run of capitals before a
    // lower-case one: HTTPServer splits before the S into http and server.
    if (std::isupper(c) && !cur.empty()) {
      bool prevlower = std::islower((unsigned char)id[i - 1]);
      bool nextlower = i + 1 < id.size() && std::islower((unsigned char)id[i + 1]);
      bool prevupper = std::isupper((unsigned char)id[i - 1]);
      if (prevlower || (prevupper && nextlower))
        flush();
    }
    cur += (char)std::tolower(c);
  }
  flush();
  return out;
}

// A file that cannot be opened gives an empty set and no error, so the caller has to check the
// size.
std::set<std::string> load_words(const std::string& path) {
  std::set<std::string> out;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    bool ok = !line.empty();
    for (char c : line)
      ok = ok && std::islower((unsigned char)c);
    if (ok)
      out.insert(line);
  }
  return out;
}

namespace {
// Whether w runs together pieces that are words or abbreviations.
bool runs_together(const std::string& w, const std::set<std::string>& dict) {
  // can[i] says that the tail from i on splits into accepted pieces; the empty tail does. Filled
  // from the end, "lgrpicture" gets can[3] from picture, then can[0] from lgr followed by can[3].
  std::vector<bool> can(w.size() + 1, false);
  can[w.size()] = true;
  for (std::size_t i = w.size(); i-- > 0;)
    for (std::size_t j = i + 1; j <= w.size() && !can[i]; ++j) {
      if (!can[j])
        continue;
      std::string p = w.substr(i, j - i);
      bool last = j == w.size();
      // A listed Hungarian word is refused as a piece too, even if the dictionary has it.
      if (Hungarian.count(p))
        continue;
      // A lone letter only as a prefix (coordinate, pointer, archive) or at the end
      // (a player's letter, a width, height or coordinate).
      bool letter = p.size() == 1 && ((i == 0 && std::string("xypgq").find(p) != std::string::npos) ||
                                      (last && std::string("abwhxy").find(p) != std::string::npos));
      // A two-letter abbreviation counts only at the end: "picid" splits into pic and id, but
      // "idpic" does not split.
      bool abbr = Abbreviations.count(p) && (p.size() >= 3 || last);
      can[i] = letter || abbr || Short.count(p) || (p.size() >= 3 && dict.count(p));
    }
  return can[0];
}
} // namespace

// Hungarian is asked first and so overrules the dictionary. Single letters pass, and so does an
// identifier without letters, which has no words to fail.
bool english(const std::string& id, const std::set<std::string>& dict) {
  for (const std::string& w : words(id))
    if (Hungarian.count(w) ||
        (w.size() > 1 && !dict.count(w) && !Abbreviations.count(w) && !runs_together(w, dict)))
      return false;
  return true;
}

std::vector<row> glossary_rows(const std::string& md) {
  std::vector<row> out;
  std::string section, line;
  std::size_t pos = 0;
  // A last line without a newline is still read: e becomes the size and pos then goes one past it,
  // which ends the loop.
  while (pos <= md.size()) {
    std::size_t e = md.find('\n', pos);
    if (e == std::string::npos)
      e = md.size();
    line = md.substr(pos, e - pos);
    pos = e + 1;
    if (line.compare(0, 3, "## ") == 0)
      section = line.substr(3);
    // Heading and dash rows of a table get through here, but without backticks they add nothing.
    if (line.empty() || line[0] != '|')
      continue;
    std::size_t bar = line.find('|', 1);
    // With no second bar the cell is the rest of the line.
    std::string cell = line.substr(1, bar == std::string::npos ? std::string::npos : bar - 1);
    // Only backticked text names something; the rest of the cell is prose.
    for (std::size_t a = cell.find('`'); a != std::string::npos; a = cell.find('`', a + 1)) {
      std::size_t b = cell.find('`', a + 1);
      if (b == std::string::npos)
        break;
      std::string code = cell.substr(a + 1, b - a - 1);
      // Go on from the closing backtick; otherwise it would be taken for the next opening one.
      a = b;
      if (code.find('/') != std::string::npos || code.find('.') != std::string::npos) {
        out.push_back({code, section});
        continue;
      }
      std::string cur;
      // The added blank ends the last name. `gyuru::beszur` gives gyuru and beszur as two rows of
      // one section.
      for (char c : code + " ") {
        if (isid(c))
          cur += c;
        else if (!cur.empty()) {
          out.push_back({cur, section});
          cur.clear();
        }
      }
    }
  }
  return out;
}

// The glossary is asked for the whole identifier, not for its words: a row for kep does not cover
// Kepszam.
std::vector<std::string> unlisted(const std::string& header, const std::set<std::string>& dict,
                                  const std::set<std::string>& glossary) {
  std::vector<std::string> out;
  for (const std::string& id : declared(header))
    if (!english(id, dict) && !glossary.count(id))
      out.push_back(id);
  return out;
}

} // namespace namecheck
