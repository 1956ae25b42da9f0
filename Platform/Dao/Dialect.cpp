#include "Dialect.h"

#include <array>
#include <vector>

#include "ColumnKind.h"
#include "EngineError.h"
#include "Sql.h"
#include "SqlLexer.h"

namespace dao {
namespace {

constexpr std::string_view kSource = "Dao.Database";

constexpr std::array<std::string_view, 11> kColumnConstraintWords{
    "CONSTRAINT", "PRIMARY", "NOT",        "NULL",      "UNIQUE", "CHECK",
    "DEFAULT",    "COLLATE", "REFERENCES", "GENERATED", "AS"};
constexpr std::array<std::string_view, 5> kTableConstraintWords{"CONSTRAINT", "PRIMARY", "UNIQUE",
                                                                "CHECK", "FOREIGN"};

template <std::size_t N>
bool IsOneOf(const SqlToken& token, const std::array<std::string_view, N>& words) {
  for (const std::string_view word : words) {
    if (token.IsWord(word)) return true;
  }
  return false;
}

bool IsName(const SqlToken& token) {
  return token.kind == SqlToken::Kind::Word || token.kind == SqlToken::Kind::QuotedName;
}

// The statement as tokens plus the text each token is written back as.
class Rewriter {
 public:
  explicit Rewriter(std::string_view sql) : tokens_(SqlLexer::Tokens(sql)) {
    pieces_.reserve(tokens_.size());
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      pieces_.emplace_back(tokens_[i].text);
      if (tokens_[i].IsSignificant()) significant_.push_back(i);
    }
  }

  // The k-th significant token, or an empty symbol past the end.
  const SqlToken& Sig(std::size_t k) const {
    static const SqlToken kNone{SqlToken::Kind::Space, {}};
    return k < significant_.size() ? tokens_[significant_[k]] : kNone;
  }
  std::size_t SigIndex(std::size_t k) const {
    return k < significant_.size() ? significant_[k] : tokens_.size();
  }
  bool SigWord(std::size_t k, std::string_view word) const { return Sig(k).IsWord(word); }

  void WriteBooleans() {
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (tokens_[i].IsWord("TRUE")) pieces_[i] = "(-1)";
      if (tokens_[i].IsWord("FALSE")) pieces_[i] = "0";
    }
  }

  // Column definitions between the parenthesis at token `open` and its match.
  void RewriteColumnList(std::size_t open) {
    int depth = 0;
    std::size_t itemBegin = open + 1;
    for (std::size_t i = open + 1; i < tokens_.size(); ++i) {
      const SqlToken& t = tokens_[i];
      if (t.IsSymbol('(')) ++depth;
      if (t.IsSymbol(')') && depth-- == 0) {
        RewriteColumn(itemBegin, i);
        return;
      }
      if (t.IsSymbol(',') && depth == 0) {
        RewriteColumn(itemBegin, i);
        itemBegin = i + 1;
      }
    }
  }

  // One column definition in tokens [begin, end): declares engine text types
  // as TEXT and gives text columns NOCASE.
  void RewriteColumn(std::size_t begin, std::size_t end) {
    std::vector<std::size_t> sig;
    bool hasCollation = false;
    int depth = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const SqlToken& t = tokens_[i];
      if (!t.IsSignificant()) continue;
      sig.push_back(i);
      if (t.IsSymbol('(')) ++depth;
      if (t.IsSymbol(')')) --depth;
      if (depth == 0 && t.IsWord("COLLATE")) hasCollation = true;
    }
    if (sig.size() < 2 || IsOneOf(tokens_[sig[0]], kTableConstraintWords)) return;
    std::size_t k = 1;
    const std::size_t firstType = sig[k];
    std::size_t typeEnd = firstType;
    std::string declared;
    while (k < sig.size() && tokens_[sig[k]].kind == SqlToken::Kind::Word &&
           !IsOneOf(tokens_[sig[k]], kColumnConstraintWords)) {
      typeEnd = sig[k];
      declared += std::string(tokens_[sig[k]].text) + " ";
      ++k;
    }
    if (declared.empty()) return;  // no type: SQLite keeps the value as given
    if (k < sig.size() && tokens_[sig[k]].IsSymbol('(')) {
      for (; k < sig.size(); ++k) {
        typeEnd = sig[k];
        if (tokens_[sig[k]].IsSymbol(')')) break;
      }
    }
    if (NeedsTextDeclaration(tokens_[firstType].text)) {
      pieces_[firstType] = "TEXT";
      declared = "TEXT";
    }
    if (!hasCollation && KindOfDeclaredType(declared) == ColumnKind::Text) {
      pieces_[typeEnd] += " COLLATE NOCASE";
    }
  }

  // End of the statement: the first ';' at the top level, or the end.
  std::size_t StatementEnd(std::size_t from) const {
    for (std::size_t i = from; i < tokens_.size(); ++i) {
      if (tokens_[i].IsSymbol(';')) return i;
    }
    return tokens_.size();
  }

  std::string Text(std::size_t from = 0) const {
    std::string out;
    for (std::size_t i = from; i < pieces_.size(); ++i) out += pieces_[i];
    return out;
  }

  void SetPiece(std::size_t index, std::string text) { pieces_[index] = std::move(text); }

 private:
  std::vector<SqlToken> tokens_;          // the statement as SQLite reads it
  std::vector<std::string> pieces_;       // the text each token is written back as
  std::vector<std::size_t> significant_;  // indexes of tokens that are not blanks or comments
};

[[noreturn]] void RefuseMakeTable() {
  ole::Raise(err::kNotSupported, kSource,
             "A table is copied only as SELECT * INTO new FROM table [WHERE ...].");
}

// "FROM source [WHERE ...]" at significant token k, copied into `newTable`.
RewrittenStatement MakeTable(const Rewriter& r, std::size_t k, std::string newTable) {
  if (!r.SigWord(k, "FROM") || !IsName(r.Sig(k + 1))) RefuseMakeTable();
  const SqlToken& after = r.Sig(k + 2);
  if (!after.text.empty() && !after.IsSymbol(';') && !after.IsWord("WHERE") &&
      !after.IsWord("ORDER")) {
    RefuseMakeTable();  // a join or a second table: no single definition to copy
  }
  RewrittenStatement out;
  out.sourceTable = SqlLexer::Unquote(r.Sig(k + 1));
  out.sql =
      "INSERT INTO " + Sql::QuoteName(newTable) + " SELECT * FROM " + r.Text(r.SigIndex(k + 1));
  out.newTable = std::move(newTable);
  return out;
}

// The table name at significant token k, past a "schema." before it.
std::size_t SchemaName(const Rewriter& r, std::size_t k) {
  return r.Sig(k + 1).IsSymbol('.') ? k + 2 : k;
}

// Index of the significant token after "CREATE [TEMP] TABLE [IF NOT EXISTS]",
// the table's name; 0 when the statement creates no table.
std::size_t CreatedTableName(const Rewriter& r) {
  if (!r.SigWord(0, "CREATE")) return 0;
  std::size_t k = 1;
  if (r.SigWord(k, "TEMP") || r.SigWord(k, "TEMPORARY")) ++k;
  if (!r.SigWord(k, "TABLE")) return 0;
  ++k;
  if (r.SigWord(k, "IF") && r.SigWord(k + 1, "NOT") && r.SigWord(k + 2, "EXISTS")) k += 3;
  return SchemaName(r, k);
}

}  // namespace

RewrittenStatement Dialect::Rewrite(std::string_view sql) {
  Rewriter r(sql);
  r.WriteBooleans();
  if (const std::size_t name = CreatedTableName(r); name != 0) {
    if (r.Sig(name + 1).IsSymbol('(')) {
      r.RewriteColumnList(r.SigIndex(name + 1));
    } else if (r.SigWord(name + 1, "AS")) {
      if (!r.SigWord(name + 2, "SELECT") || !r.Sig(name + 3).IsSymbol('*')) RefuseMakeTable();
      return MakeTable(r, name + 4, SqlLexer::Unquote(r.Sig(name)));
    }
  } else if (const std::size_t add = SchemaName(r, 2) + 1;
             r.SigWord(0, "ALTER") && r.SigWord(1, "TABLE") && r.SigWord(add, "ADD")) {
    const std::size_t begin = r.SigIndex(r.SigWord(add + 1, "COLUMN") ? add + 2 : add + 1);
    r.RewriteColumn(begin, r.StatementEnd(begin));
  } else if (r.SigWord(0, "SELECT") && r.SigWord(2, "INTO")) {
    if (!r.Sig(1).IsSymbol('*') || !IsName(r.Sig(3))) RefuseMakeTable();
    return MakeTable(r, 4, SqlLexer::Unquote(r.Sig(3)));
  }
  return {r.Text(), {}, {}};
}

std::string Dialect::RenameDefinition(std::string_view createSql, std::string_view newName) {
  Rewriter r(createSql);
  const std::size_t name = CreatedTableName(r);
  if (name != 0) r.SetPiece(r.SigIndex(name), Sql::QuoteName(newName));
  return r.Text();
}

}  // namespace dao
