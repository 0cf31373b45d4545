#pragma once

// A second, deliberately plain implementation of the regular-expression engine's patterns, for
// checking the engine against: a recursive-descent parser into a small tree and a recursive
// backtracking matcher with continuations. It shares no code with the engine (not even the case
// table), keeps no limits of its own beyond a step budget, and is slow on purpose; it never ships.
//
// It answers what the engine answers: whether a pattern compiles, and for a match anchored at a
// position whether it succeeds, where it ends (or, on failure, where the last alternative tried
// gave up) and what every group holds. Literal runs compare as the engine's string instructions
// do (a run longer than the rest of the input fails at once), which only shows in failure
// positions.
//
// Two kinds of pattern lie outside what it models, and Comparable() says so: a repetition whose
// body can match without consuming input (the engine's behaviour there is its own safeguard,
// not a meaning of the pattern), and a negative look-ahead inside another one (the machine's
// stack marks then give answers that no reading of the pattern explains).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvanix::testing {

class TReferenceMatcher {
 public:
  enum EOutcome { kFailed, kMatched, kGaveUp };
  struct TGroup {
    int32_t Start = -1;  // offsets into the input; -1 when the group has none
    int32_t End = -1;
    bool Matched() const { return Start >= 0 && End >= 0 && Start < End; }
  };
  struct TResult {
    EOutcome Outcome = kFailed;
    int32_t Position = 0;  // after the match, or where the last alternative tried gave up
    std::vector<TGroup> Groups;  // on success: group 0 is the whole match
  };

  TReferenceMatcher(std::string_view pattern, bool caseSensitive)
      : Pattern(pattern), CaseSensitive(caseSensitive) {
    BuildCaseTables();
    try {
      auto [root, stop] = ParseAlternation(0);
      if (stop != Pattern.size()) throw TRefused();
      Root = std::move(root);
    } catch (const TRefused&) {
      Root.reset();
    }
  }

  bool Compiled() const { return Root != nullptr; }
  int32_t GroupCount() const { return Groups + 1; }
  bool Comparable() const { return Compiled() && !LooseRepetition && !NestedLookAhead; }

  // Matches at position of input; gives up after steps nodes visited.
  TResult Match(std::string_view input, int32_t position, uint64_t steps) const {
    TRun run{this, input, steps, {}, 0};
    TResult result;
    run.Records.push_back({true, 0, position});
    const EOutcome outcome = run.Node(*Root, position, TCont([&](int32_t end) {
      run.Records.push_back({false, 0, end});
      result.Groups.assign(static_cast<size_t>(GroupCount()), TGroup());
      for (const TRecord& r : run.Records)
        (r.Open ? result.Groups[static_cast<size_t>(r.Group)].Start
                : result.Groups[static_cast<size_t>(r.Group)].End) = r.Position;
      result.Position = end;
      return kMatched;
    }));
    result.Outcome = outcome;
    if (outcome != kMatched) {
      result.Groups.clear();
      result.Position = run.LastFailure;
    }
    return result;
  }

 private:
  struct TRefused {};

  enum EKind { kSequence, kAlternation, kLiteral, kSet, kGroup, kAtomic, kNotAhead,
               kStar, kPlus, kOptional, kLineStart, kLineEnd };
  struct TNode {
    EKind Kind;
    std::string Text;                     // kLiteral: the characters, folded unless case-sensitive
    std::vector<bool> Members;            // kSet: 256 flags
    int32_t Group = -1;                   // kGroup: its number; -1 for a group that does not capture
    std::vector<std::unique_ptr<TNode>> Children;
  };
  using TNodePtr = std::unique_ptr<TNode>;

  static TNodePtr Make(EKind kind) {
    auto node = std::make_unique<TNode>();
    node->Kind = kind;
    return node;
  }
  static TNodePtr Wrap(EKind kind, TNodePtr child) {
    TNodePtr node = Make(kind);
    node->Children.push_back(std::move(child));
    return node;
  }

  // ---- Case: the 1251 pairs, written out here rather than taken from the engine.
  void BuildCaseTables() {
    for (int c = 0; c < 256; ++c) Lower[c] = Upper[c] = static_cast<uint8_t>(c);
    auto pair = [&](int upper, int lower) {
      Lower[upper] = static_cast<uint8_t>(lower);
      Upper[lower] = static_cast<uint8_t>(upper);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDF; ++c) pair(c, c + 32);
    const int others[][2] = {{0xA8, 0xB8}, {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C},
                             {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC},
                             {0xA5, 0xB4}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (const auto& p : others) pair(p[0], p[1]);
  }
  uint8_t Fold(uint8_t c) const { return CaseSensitive ? c : Lower[c]; }

  // ---- Parsing. Positions are 0-based; Pattern.size() is "one past the end".
  uint8_t At(size_t p) const { return static_cast<uint8_t>(Pattern[p]); }
  static bool IsRepetition(uint8_t c) { return c == '*' || c == '+' || c == '?'; }
  static int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }
  int Hex(size_t p) const {
    if (Pattern.size() - p < 2) throw TRefused();
    const int high = HexValue(At(p));
    const int low = HexValue(At(p + 1));
    if (high < 0 || low < 0) throw TRefused();
    return high * 16 + low;
  }

  std::pair<TNodePtr, size_t> ParseAlternation(size_t p) {
    if (p == Pattern.size()) return {Make(kSequence), p};
    if (p > Pattern.size()) throw TRefused();
    auto [first, q] = ParseSequence(p);
    if (q >= Pattern.size() || At(q) != '|') return {std::move(first), q};
    auto [rest, r] = ParseAlternation(q + 1);
    TNodePtr node = Make(kAlternation);
    node->Children.push_back(std::move(first));
    if (rest->Kind == kAlternation) {
      for (TNodePtr& child : rest->Children) node->Children.push_back(std::move(child));
    } else {
      node->Children.push_back(std::move(rest));
    }
    return {std::move(node), r};
  }

  // One sequence; stops at ")" or "|" or the end. Literal characters gather into runs; a
  // repetition takes the last character of a run alone.
  std::pair<TNodePtr, size_t> ParseSequence(size_t p) {
    TNodePtr sequence = Make(kSequence);
    std::string run;
    auto flush = [&] {
      if (run.empty()) return;
      TNodePtr literal = Make(kLiteral);
      literal->Text = run;
      sequence->Children.push_back(std::move(literal));
      run.clear();
    };
    const size_t n = Pattern.size();
    while (p < n) {
      const uint8_t c = At(p);
      if (c == ')' || c == '|') break;
      if (IsRepetition(c)) throw TRefused();
      TNodePtr atom;
      int literal = -1;
      if (c == '$' || c == '^') {
        atom = Make(c == '$' ? kLineEnd : kLineStart);
        ++p;
      } else if (c == '(') {
        std::tie(atom, p) = ParseGroup(p);
      } else if (c == '[') {
        std::tie(atom, p) = ParseSet(p + 1);
      } else if (c == '\\') {
        if (p + 1 >= n) throw TRefused();  // escapes a NUL past the end: never a whole pattern
        const uint8_t d = At(p + 1);
        if (d == 's') {
          atom = Make(kSet);
          atom->Members.assign(256, false);
          for (uint8_t blank : {' ', '\t', '\n', '\r'}) atom->Members[blank] = true;
          p += 2;
        } else if (d == 'x') {
          literal = Hex(p + 2);
          p += 4;
        } else {
          literal = d;
          p += 2;
        }
      } else {
        literal = c;
        ++p;
      }
      if (atom) {
        flush();
      } else {
        run += static_cast<char>(Fold(static_cast<uint8_t>(literal)));
        if (p < n && IsRepetition(At(p))) {
          const char last = run.back();
          run.pop_back();
          flush();
          atom = Make(kLiteral);
          atom->Text = std::string(1, last);
        } else {
          continue;
        }
      }
      if (p < n && IsRepetition(At(p))) {
        const uint8_t sign = At(p++);
        if (Nullable(*atom)) LooseRepetition = true;
        atom = Wrap(sign == '*' ? kStar : sign == '+' ? kPlus : kOptional, std::move(atom));
      }
      sequence->Children.push_back(std::move(atom));
    }
    flush();
    return {std::move(sequence), p};
  }

  std::pair<TNodePtr, size_t> ParseGroup(size_t p) {
    const size_t n = Pattern.size();
    if (p + 1 >= n) throw TRefused();
    EKind kind = kGroup;
    int32_t number = -1;
    size_t content = p + 1;
    if (At(p + 1) == '?') {
      if (p + 2 >= n) throw TRefused();
      const uint8_t type = At(p + 2);
      if (type == '=') kind = kAtomic;
      else if (type == '!') kind = kNotAhead;
      else if (type != '?') throw TRefused();
      if (p + 3 >= n) throw TRefused();
      content = p + 3;
    } else {
      number = ++Groups;
    }
    const bool outerLookAhead = InLookAhead;
    if (kind == kNotAhead) {
      if (InLookAhead) NestedLookAhead = true;
      InLookAhead = true;
    }
    auto [inner, stop] = ParseAlternation(content);
    InLookAhead = outerLookAhead;
    if (stop >= n || At(stop) != ')') throw TRefused();
    TNodePtr node = Wrap(kind, std::move(inner));
    node->Group = number;
    return {std::move(node), stop + 1};
  }

  // A set from position p just after "["; answers the node and the position after its "]".
  std::pair<TNodePtr, size_t> ParseSet(size_t p) {
    const size_t n = Pattern.size();
    const size_t afterBracket = p;
    if (p >= n) throw TRefused();
    const bool complement = At(p) == '^';
    if (complement && ++p >= n) throw TRefused();
    std::vector<bool> collected(256, false);
    auto add = [&](std::vector<bool>& set, int c) {
      set[static_cast<size_t>(c)] = true;
      if (CaseSensitive) return;
      if (Lower[c] != c) set[Lower[c]] = true;
      else if (Upper[c] != c) set[Upper[c]] = true;
    };
    size_t stop = 0;
    for (;;) {
      int member = 0;
      bool hex = false;
      if (At(p) == '\\') {
        if (p + 1 >= n) throw TRefused();
        if (At(p + 1) == 'x') {
          if (p + 2 >= n) throw TRefused();
          member = Hex(p + 2);
          hex = true;
          p += 4;
        } else {
          member = At(p + 1);
          p += 2;
          if (p >= n) throw TRefused();
        }
      } else {
        member = At(p++);
        if (p >= n) throw TRefused();
      }
      if (p < n && At(p) == '-') {
        if (p + 1 >= n) throw TRefused();
        const int end = At(p + 1);
        p += 2;
        if (p >= n) throw TRefused();
        for (int c = member; c <= end; ++c) add(collected, c);
      } else {
        add(collected, member);
      }
      if (hex && p >= n) {
        // A hexadecimal member that ends the pattern ends the set just after its "[".
        if (At(afterBracket) != ']') throw TRefused();
        stop = afterBracket;
        break;
      }
      if (At(p) == ']') {
        stop = p;
        break;
      }
    }
    TNodePtr node = Make(kSet);
    node->Members = collected;
    if (complement) {
      node->Members.assign(256, false);
      for (int c = 0; c < 256; ++c)
        if (!collected[static_cast<size_t>(c)]) add(node->Members, c);
    }
    return {std::move(node), stop + 1};
  }

  // Whether node can match without consuming input (line anchors count: they can).
  static bool Nullable(const TNode& node) {
    switch (node.Kind) {
      case kLiteral:
      case kSet: return false;
      case kSequence:
        for (const TNodePtr& child : node.Children)
          if (!Nullable(*child)) return false;
        return true;
      case kAlternation:
        for (const TNodePtr& child : node.Children)
          if (Nullable(*child)) return true;
        return false;
      case kGroup:
      case kAtomic:
      case kPlus: return Nullable(*node.Children[0]);
      default: return true;  // look-ahead, *, ?, ^, $
    }
  }

  // ---- Matching.

  // A continuation: what remains to be matched after a node, called with the position reached.
  // It refers to a callable that outlives the call (continuations are only ever passed down).
  class TCont {
   public:
    template <typename F>
    explicit TCont(const F& f)
        : Object(&f), Call([](const void* o, int32_t p) { return (*static_cast<const F*>(o))(p); }) {}
    EOutcome operator()(int32_t position) const { return Call(Object, position); }

   private:
    const void* Object;
    EOutcome (*Call)(const void*, int32_t);
  };

  struct TRecord {
    bool Open;
    int32_t Group;
    int32_t Position;
  };

  struct TRun {
    const TReferenceMatcher* Matcher;
    std::string_view Input;
    uint64_t StepsLeft;
    std::vector<TRecord> Records;  // group starts and ends on the path being tried
    int32_t LastFailure = 0;

    uint8_t In(int32_t p) const { return static_cast<uint8_t>(Input[static_cast<size_t>(p)]); }
    int32_t Size() const { return static_cast<int32_t>(Input.size()); }
    EOutcome Fail(int32_t p) {
      LastFailure = p;
      return kFailed;
    }

    EOutcome Node(const TNode& node, int32_t p, TCont k) {
      if (StepsLeft == 0) return kGaveUp;
      --StepsLeft;
      switch (node.Kind) {
        case kSequence: return Sequence(node, 0, p, k);
        case kAlternation:
          for (const TNodePtr& child : node.Children) {
            const EOutcome r = Node(*child, p, k);
            if (r != kFailed) return r;
          }
          return kFailed;
        case kLiteral: {
          const auto length = static_cast<int32_t>(node.Text.size());
          if (Size() - p < length) return Fail(p);
          for (int32_t i = 0; i < length; ++i)
            if (Matcher->Fold(In(p + i)) != static_cast<uint8_t>(node.Text[static_cast<size_t>(i)]))
              return Fail(p + i);
          return k(p + length);
        }
        case kSet:
          if (p < Size() && node.Members[In(p)]) return k(p + 1);
          return Fail(p);
        case kLineStart:
          if (p == 0 || In(p - 1) == 10 || In(p - 1) == 0) return k(p);
          return Fail(p);
        case kLineEnd: {
          if (p == Size()) return k(p);
          int32_t q = p;
          if (In(q) == 13) ++q;
          if (q == Size()) return k(q);
          if (In(q) == 10 || In(q) == 0) return k(q + 1);
          return Fail(q);
        }
        case kGroup: return Group(node, p, k);
        case kAtomic: return Atomic(node, p, k);
        case kNotAhead: return NotAhead(node, p, k);
        case kOptional: {
          const EOutcome r = Node(*node.Children[0], p, k);
          return r != kFailed ? r : k(p);
        }
        case kStar: return Star(*node.Children[0], p, k);
        case kPlus: {
          const TNode& body = *node.Children[0];
          return Node(body, p, TCont([&](int32_t q) { return Star(body, q, k); }));
        }
      }
      return kFailed;
    }

    EOutcome Sequence(const TNode& node, size_t i, int32_t p, TCont k) {
      if (i == node.Children.size()) return k(p);
      return Node(*node.Children[i], p,
                  TCont([&](int32_t q) { return Sequence(node, i + 1, q, k); }));
    }

    // Greedy: one more turn of the body first, then the rest.
    EOutcome Star(const TNode& body, int32_t p, TCont k) {
      const EOutcome r = Node(body, p, TCont([&](int32_t q) { return Star(body, q, k); }));
      return r != kFailed ? r : k(p);
    }

    EOutcome Group(const TNode& node, int32_t p, TCont k) {
      if (node.Group < 0) return Node(*node.Children[0], p, k);
      const size_t mark = Records.size();
      Records.push_back({true, node.Group, p});
      const EOutcome r = Node(*node.Children[0], p, TCont([&](int32_t q) {
        const size_t inner = Records.size();
        Records.push_back({false, node.Group, q});
        const EOutcome rest = k(q);
        if (rest == kFailed) Records.resize(inner);
        return rest;
      }));
      if (r == kFailed) Records.resize(mark);
      return r;
    }

    // The first way the content matches is the only one: a later failure does not retry it.
    EOutcome Atomic(const TNode& node, int32_t p, TCont k) {
      const size_t mark = Records.size();
      int32_t end = -1;
      const EOutcome r = Node(*node.Children[0], p, TCont([&](int32_t q) {
        end = q;
        return kMatched;
      }));
      if (r != kMatched) {
        Records.resize(mark);
        return r;
      }
      const EOutcome rest = k(end);
      if (rest == kFailed) Records.resize(mark);
      return rest;
    }

    // Fails where the content matches (giving up where the content ended); else goes on here,
    // without anything the content recorded.
    EOutcome NotAhead(const TNode& node, int32_t p, TCont k) {
      const size_t mark = Records.size();
      int32_t end = -1;
      const EOutcome r = Node(*node.Children[0], p, TCont([&](int32_t q) {
        end = q;
        return kMatched;
      }));
      Records.resize(mark);
      if (r == kGaveUp) return r;
      if (r == kMatched) return Fail(end);
      return k(p);
    }
  };

  std::string Pattern;
  bool CaseSensitive;
  uint8_t Lower[256];
  uint8_t Upper[256];
  int32_t Groups = 0;
  bool InLookAhead = false;
  bool LooseRepetition = false;
  bool NestedLookAhead = false;
  TNodePtr Root;
};

}  // namespace morvanix::testing
