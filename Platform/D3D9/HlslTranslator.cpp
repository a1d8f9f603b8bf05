/*
 * Turns one HLSL entry function into a GLSL 3.30 shader and a list of the constants it reads.
 * TranslateHlsl builds a Translator, whose constructor splits the whole source into tokens; Run
 * then parses by recursive descent, and the expression and statement parsers hand back GLSL text
 * directly instead of a syntax tree. A use of a global stays a numbered mark in that text, because
 * registers are given out after parsing, once it is known which globals are used; ResolveGlobals
 * then swaps in the register names. Finish wraps the translated function in a main() that carries
 * inputs and outputs. A failure records one error and jumps to the end token, so the parsers
 * unwind without exceptions.
 */
#include "Platform/D3D9/HlslTranslator.h"

#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

namespace d3dx {
namespace {

using d3d9::ShaderKind;

// ---- tokens

enum class Tok { End, Ident, Number, Punct };

// Line and column are where the token starts, counted from 1, and end up in error messages. A tab
// counts as one column.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    int line = 1;
    int column = 1;
};

// The first error ends compilation.
struct CompileError {
    // The position is copied out of the token, so the error stands on its own when Error() prints
    // it.
    int line = 0;
    int column = 0;
    std::string message;
};

// Splits the source into tokens and closes the list with an End token, also after an error or for
// empty source. Peek and Next rely on that: they clamp to the last token, so the list must not be
// empty.
std::vector<Token> Lex(const std::string& src, std::optional<CompileError>& error) {
    std::vector<Token> tokens;
    int line = 1;
    int column = 1;
    std::size_t i = 0;
    // Characters are consumed through here, including those in comments, so that line and column
    // stay right. It stops at the end of the source even when n asks for more.
    auto advance = [&](std::size_t n) {
        for (std::size_t k = 0; k < n && i < src.size(); ++k, ++i) {
            if (src[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
    };
    while (i < src.size()) {
        const char c = src[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            advance(1);
        } else if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') advance(1);
        } else if (src.compare(i, 2, "/*") == 0) {
            const std::size_t close = src.find("*/", i + 2);
            if (close == std::string::npos) {
                error = CompileError{line, column, "unterminated comment"};
                break;
            }
            advance(close + 2 - i);
        } else if (c == '#') {
            error = CompileError{line, column, "preprocessor directives are not supported"};
            break;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            Token t{Tok::Ident, "", line, column};
            while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_')) {
                t.text += src[i];
                advance(1);
            }
            tokens.push_back(t);
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < src.size() && std::isdigit(static_cast<unsigned char>(src[i + 1])))) {
            // A sign is not part of the number: "-1" is a minus token and then 1, which ParseUnary
            // puts together.
            Token t{Tok::Number, "", line, column};
            // Takes any run of digits and dots, so "1.2.3" becomes one token. FloatLiteral refuses
            // it later, and ParsePrimary reports it as a bad number at its start.
            while (i < src.size() && (std::isdigit(static_cast<unsigned char>(src[i])) || src[i] == '.')) {
                t.text += src[i];
                advance(1);
            }
            if (i < src.size() && (src[i] == 'e' || src[i] == 'E')) {
                t.text += src[i];
                advance(1);
                if (i < src.size() && (src[i] == '+' || src[i] == '-')) {
                    t.text += src[i];
                    advance(1);
                }
                while (i < src.size() && std::isdigit(static_cast<unsigned char>(src[i]))) {
                    t.text += src[i];
                    advance(1);
                }
            }
            // The type suffix is dropped here, so "1.5f" and "1.5h" both give the text "1.5",
            // which std::from_chars can read to its end.
            if (i < src.size() && (src[i] == 'f' || src[i] == 'F' || src[i] == 'h' || src[i] == 'H')) advance(1);
            tokens.push_back(t);
        } else {
            // Two-character operators must be matched whole: "+=" split into "+" and "=" would be
            // read as an addition. Some are listed although they have no translation, so that
            // ParseExpression can name them in its error.
            static const char* const kPairs[] = {"+=", "-=", "*=", "/=", "==", "!=", "<=", ">=", "&&", "||", "++", "--"};
            // Any other character becomes a one-character token, even one that HLSL does not know;
            // the parser refuses it when it finds no use for it.
            Token t{Tok::Punct, std::string(1, c), line, column};
            for (const char* pair : kPairs) {
                if (src.compare(i, 2, pair) == 0) t.text = pair;
            }
            advance(t.text.size());
            tokens.push_back(t);
        }
    }
    // After a lexing error this token sits at the position of the error, and the constructor moves
    // straight to it.
    tokens.push_back(Token{Tok::End, "", line, column});
    return tokens;
}

// ---- types

struct Type {
    // Sampler and Texture cannot be written as the type of a local, member or parameter, since
    // TypeByName does not return them.
    enum Base { Float, Matrix, Struct, Sampler, Texture, Void } base = Void;
    int size = 0;    // components of a float type
    // Position in the translator's mStructs, or -1 for a type that is not a struct.
    int index = -1;  // struct index

    bool IsVector() const { return base == Float; }
    // Exact match with no conversions. Assignments, initialisers and returns compare with this, so
    // a float is not widened to a float3 there.
    bool operator==(const Type& o) const { return base == o.base && size == o.size && index == o.index; }
};

Type FloatType(int n) { return Type{Type::Float, n, -1}; }

struct Member {
    std::string name;
    Type type;
    std::string semantic;
};

// Types refer to a struct by its position in mStructs, so that list may grow but must not be
// reordered.
struct StructDecl {
    std::string name;
    std::vector<Member> members;
};

// Marks in the translated text hold a global's position in mGlobals, so entries must keep their
// place until ResolveGlobals has run.
struct Global {
    std::string name;
    Type type;
    // Set by Reference when the entry function names the global. Unused globals get no register
    // and are not listed among the constants.
    bool used = false;
    // Means nothing until Run has numbered the used globals. Samplers count separately from float
    // constants, so a sampler and a constant may both have register 0.
    unsigned reg = 0;
};

struct Param {
    std::string name;
    Type type;
    std::string semantic;
};

// A translated piece of code with its HLSL type. The type is needed because checks are made on it
// and not on the GLSL text.
struct Expr {
    std::string code;
    Type type;
    // True when the expression may stand left of an assignment: a local or parameter, a struct
    // member of one, or a swizzle of one without repeated components.
    bool lvalue = false;
};

// Control characters serve as marks because emitted text is built from identifiers, literals and
// operators, so they cannot turn up in it by accident. Global number 12 is written as \x01, "12",
// \x02.
constexpr char kGlobalMark = '\x01';  // followed by the global's index and kGlobalEnd
constexpr char kGlobalEnd = '\x02';

// The number as a GLSL float literal; empty when it is not a number.
std::string FloatLiteral(const std::string& text) {
    // Read and printed with from_chars and to_chars, which ignore the locale; a decimal comma
    // would break the shader.
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1.2.3" stops at the second dot and "1e" at the e, and both
    // give an empty result. So does a value out of range for double.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return "";
    char buffer[64];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string out(buffer, printed.ptr);
    // HLSL's "2" must become "2.0", since GLSL would take a bare 2 as an int. A result such as
    // "1e+10" is already a float literal and is left alone.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

// Canonical semantic name, or empty for one the stand-in does not know.
std::string CanonicalSemantic(std::string s) {
    // Case does not matter in semantics: "TexCoord3" becomes "TEXCOORD3". Later code compares
    // canonical names only, so "COLOR" and "COLOR0" are found to be the same output.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s == "POSITION" || s == "POSITION0") return "POSITION";
    if (s == "COLOR" || s == "COLOR0") return "COLOR0";
    if (s == "COLOR1") return "COLOR1";
    if (s == "NORMAL" || s == "NORMAL0") return "NORMAL";
    if (s == "PSIZE" || s == "PSIZE0") return "PSIZE";
    if (s == "TEXCOORD") return "TEXCOORD0";
    if (s.size() == 9 && s.compare(0, 8, "TEXCOORD") == 0 && s[8] >= '0' && s[8] <= '7') return s;
    return "";
}

// Expects a name from CanonicalSemantic. Whatever is not matched above the last line is taken as
// TEXCOORD0 to TEXCOORD7, whose digit is character 8: "TEXCOORD3" gives kAttribTexCoord0 + 3.
int AttributeLocation(const std::string& semantic) {
    if (semantic == "POSITION") return d3d9::kAttribPosition;
    if (semantic == "COLOR0") return d3d9::kAttribColor0;
    if (semantic == "COLOR1") return d3d9::kAttribColor1;
    if (semantic == "NORMAL") return d3d9::kAttribNormal;
    if (semantic == "PSIZE") return d3d9::kAttribPointSize;
    return static_cast<int>(d3d9::kAttribTexCoord0) + (semantic[8] - '0');
}

// The semantics that pass from the vertex shader to the pixel shader. Finish uses it on both
// sides, so the two stages accept the same set.
bool IsVarying(const std::string& semantic) {
    return semantic == "COLOR0" || semantic == "COLOR1" || semantic.compare(0, 8, "TEXCOORD") == 0;
}

// A vec4 read down to n components.
std::string FromVec4(const std::string& v, int n) {
    // Indexed by component count, 0 to 4. Four components need no swizzle, and the empty entry at
    // 0 only keeps the index in step.
    static const char* const kSwizzle[] = {"", ".x", ".xy", ".xyz", ""};
    return v + kSwizzle[n];
}

// n components widened to a vec4 the way D3D fills missing components: (0, 0, 0, 1).
std::string ToVec4(const std::string& v, int n) {
    // A float2 (u, v) becomes (u, v, 0, 1). Varyings are always declared vec4, so the two stages
    // link even when their HLSL declares different sizes.
    switch (n) {
    case 1: return "vec4(" + v + ", 0.0, 0.0, 1.0)";
    case 2: return "vec4(" + v + ", 0.0, 1.0)";
    case 3: return "vec4(" + v + ", 1.0)";
    default: return v;
    }
}

// Holds the state of one compile. Make a new one for each source, because the tables, the position
// and the output are not reset.
class Translator {
public:
    // Lex writes to mError while mTokens is being initialised, so mError must stay declared before
    // mTokens. Declared after it, mError would be constructed too late and would wipe out the
    // lexing error.
    Translator(const std::string& source, std::string entry, ShaderKind kind)
        : mTokens(Lex(source, mError)), mEntry(std::move(entry)), mKind(kind) {
        if (mError) mPos = mTokens.size() - 1;
    }

    Translation Run();

private:
    // token helpers
    const Token& Peek(int ahead = 0) const { return mTokens[std::min(mPos + ahead, mTokens.size() - 1)]; }
    // At the end of input it keeps answering the End token. The reference stays valid for the
    // translator's life, since mTokens does not change after construction; parsers hold on to such
    // references for error positions.
    const Token& Next() { return mTokens[std::min(mPos++, mTokens.size() - 1)]; }
    // Compares the whole token, so "+" does not match "+=". Identifiers match as well, which is
    // how keywords are recognised.
    bool Is(const char* text, int ahead = 0) const {
        const Token& t = Peek(ahead);
        return t.kind != Tok::End && t.kind != Tok::Number && t.text == text;
    }
    bool Accept(const char* text) {
        if (!Is(text)) return false;
        ++mPos;
        return true;
    }
    // Records the first error and skips to the end of input; answers an empty T so callers can
    // return at once.
    template <class T = void>
    T Fail(const Token& at, const std::string& message) const {
        // Failures that follow while the parsers unwind are ignored, so the message names the
        // original cause. Moving to the End token makes the next Accept or Is answer false, which
        // ends the loops that consume tokens.
        if (!mError) mError = CompileError{at.line, at.column, message};
        mPos = mTokens.size() - 1;
        if constexpr (!std::is_void_v<T>) return T{};
    }
    bool Failed() const { return mError.has_value(); }
    Translation Error() const {
        Translation failed;
        failed.errors = "memory(" + std::to_string(mError->line) + "," + std::to_string(mError->column) +
                        "): error: " + mError->message + "\n";
        return failed;
    }
    // Does not tell the caller whether it matched. Callers simply go on, which is harmless because
    // a failure leaves them at the End token; loops must test Failed().
    void Expect(const char* text) {
        if (!Accept(text)) {
            const Token& t = Peek();
            Fail(t, std::string("syntax error: expected '") + text + "' but found " +
                        (t.kind == Tok::End ? std::string("end of input") : "'" + t.text + "'"));
        }
    }
    // Answers an empty string after recording an error. An identifier token is never empty, so the
    // two cannot be confused.
    std::string ExpectIdent() {
        const Token& t = Peek();
        if (t.kind != Tok::Ident) return Fail<std::string>(t, "syntax error: expected an identifier");
        ++mPos;
        return t.text;
    }

    std::optional<Type> TypeByName(const std::string& name) const;
    Type ParseType();
    std::string GlslType(const Type& type) const;
    std::string TypeName(const Type& type) const;

    void ParseTopLevel();
    void ParseStruct();
    void ParseSampler();
    void ParseFunction(const Type& result, const std::string& name, const Token& at);
    std::string ParseSemantic();
    std::string ParseStatement();

    Expr ParseExpression();
    Expr ParseAdditive();
    Expr ParseMultiplicative();
    Expr ParseUnary();
    Expr ParsePostfix();
    Expr ParsePrimary();
    Expr ParseCall(const Token& at, const std::string& name);
    std::vector<Expr> ParseArguments();
    Expr Arithmetic(const Token& at, const Expr& a, const std::string& op, const Expr& b) const;
    Expr MemberOf(const Token& at, const Expr& base, const std::string& name) const;
    Expr Reference(const Token& at, const std::string& name);

    std::string Finish(const Type& result, const std::string& resultSemantic, const std::vector<Param>& params,
                       const std::string& body);
    void Semantics(const Type& type, const std::string& semantic, const std::string& path,
                   std::vector<std::pair<std::string, std::pair<std::string, int>>>& out, const Token& at) const;
    std::string ResolveGlobals(const std::string& code) const;

    // Mutable, like mPos, because const checkers such as Arithmetic and MemberOf report errors
    // through Fail.
    mutable std::optional<CompileError> mError;
    std::vector<Token> mTokens;
    mutable std::size_t mPos = 0;
    std::string mEntry;
    ShaderKind mKind;

    std::vector<StructDecl> mStructs;
    std::vector<Global> mGlobals;
    std::set<std::string> mTextures;
    // Parameters and locals of the entry function share this one scope, as nested blocks are not
    // accepted.
    std::map<std::string, Type> mLocals;
    bool mHaveEntry = false;
    // The first function found that is not the entry. It is kept apart from mError so that a
    // missing entry function can be reported in preference to it.
    std::optional<CompileError> mOtherFunction;
    // Must be set before the body is parsed, because each return statement is checked against it.
    Type mResult;
    std::string mFunction;  // the translated entry function
    Translation mOut;
};

// Searches only the structs parsed so far, so a struct must be declared before use. A struct is
// added after its closing brace, so it cannot name itself as a member type.
std::optional<Type> Translator::TypeByName(const std::string& name) const {
    if (name == "float" || name == "float1") return FloatType(1);
    if (name == "float2") return FloatType(2);
    if (name == "float3") return FloatType(3);
    if (name == "float4") return FloatType(4);
    if (name == "float4x4") return Type{Type::Matrix, 4, -1};
    for (std::size_t i = 0; i < mStructs.size(); ++i) {
        if (mStructs[i].name == name) return Type{Type::Struct, 0, static_cast<int>(i)};
    }
    return std::nullopt;
}

Type Translator::ParseType() {
    const Token& at = Peek();
    if (at.kind != Tok::Ident) return Fail<Type>(at, "syntax error: expected a type");
    const auto type = TypeByName(at.text);
    if (!type) return Fail<Type>(at, "unsupported type '" + at.text + "'");
    ++mPos;
    return *type;
}

// User names get the prefix "h_" wherever they are emitted. An HLSL name that is a GLSL keyword or
// built-in function, or one of the generated "gv" names, therefore cannot clash: "mix" becomes
// "h_mix".
std::string Translator::GlslType(const Type& type) const {
    switch (type.base) {
    case Type::Float: return type.size == 1 ? "float" : "vec" + std::to_string(type.size);
    case Type::Matrix: return "mat4";
    case Type::Struct: return "h_" + mStructs[static_cast<std::size_t>(type.index)].name;
    default: return "void";
    }
}

// The HLSL spelling, for error messages; GlslType gives the one for code.
std::string Translator::TypeName(const Type& type) const {
    switch (type.base) {
    case Type::Float: return type.size == 1 ? "float" : "float" + std::to_string(type.size);
    case Type::Matrix: return "float4x4";
    case Type::Struct: return mStructs[static_cast<std::size_t>(type.index)].name;
    case Type::Sampler: return "sampler";
    case Type::Texture: return "texture";
    default: return "void";
    }
}

// An empty result without an error means that no semantic was written. Semantics decides later
// whether that is allowed.
std::string Translator::ParseSemantic() {
    if (!Accept(":")) return "";
    const Token& at = Peek();
    const std::string name = ExpectIdent();
    if (name == "register" || name == "packoffset") return Fail<std::string>(at, "explicit register bindings are not supported");
    const std::string semantic = CanonicalSemantic(name);
    if (semantic.empty()) return Fail<std::string>(at, "unsupported semantic '" + name + "'");
    return semantic;
}

void Translator::ParseStruct() {
    Expect("struct");
    StructDecl decl;
    const Token& at = Peek();
    decl.name = ExpectIdent();
    if (TypeByName(decl.name)) return Fail(at, "redefinition of '" + decl.name + "'");
    Expect("{");
    while (!Failed() && !Accept("}")) {
        Member member;
        member.type = ParseType();
        // Semantics and the input and output code in Finish go one level deep, so a struct inside
        // a struct is refused here.
        if (member.type.base == Type::Struct) return Fail(Peek(), "nested structs are not supported");
        member.name = ExpectIdent();
        member.semantic = ParseSemantic();
        Expect(";");
        decl.members.push_back(member);
    }
    Expect(";");
    mStructs.push_back(decl);
}

void Translator::ParseSampler() {
    // The caller has already checked this keyword.
    Next();  // sampler, sampler2D
    const std::string name = ExpectIdent();
    if (Accept("=")) {
        Expect("sampler_state");
        Expect("{");
        // The state block belongs to effects; a plain compile keeps only the name.
        while (!Failed() && !Accept("}")) {
            const Token& state = Peek();
            const std::string key = ExpectIdent();
            Expect("=");
            if (Accept("<")) {
                const Token& ref = Peek();
                const std::string texture = ExpectIdent();
                // The texture must have been declared earlier in the source, even though its name
                // is then dropped.
                if (!mTextures.count(texture)) return Fail(ref, "undeclared texture '" + texture + "'");
                Expect(">");
            } else if (Peek().kind == Tok::Ident || Peek().kind == Tok::Number) {
                // Values are limited to a single token, an identifier or a number, and are not
                // looked at further.
                ++mPos;
            } else {
                return Fail(state, "syntax error in sampler_state '" + key + "'");
            }
            Expect(";");
        }
    }
    Expect(";");
    // Samplers sit in the same list as the other globals, so that Reference finds them and Run
    // numbers them in declaration order.
    mGlobals.push_back(Global{name, Type{Type::Sampler, 0, -1}});
}

void Translator::ParseTopLevel() {
    const Token& at = Peek();
    if (at.kind != Tok::Ident) return Fail(at, "syntax error: unexpected '" + at.text + "'");
    if (at.text == "struct") return ParseStruct();
    if (at.text == "texture" || at.text == "Texture") {
        ++mPos;
        // Textures get a set of their own because they are not values here; Reference uses it to
        // give a clearer error when one is used as such.
        mTextures.insert(ExpectIdent());
        Expect(";");
        return;
    }
    if (at.text == "sampler" || at.text == "sampler2D") return ParseSampler();
    // Refused by name, since otherwise the word would be reported as an unknown type.
    static const std::set<std::string> kUnsupported = {"static", "const", "extern", "shared", "volatile",
                                                       "technique", "pass", "cbuffer", "typedef"};
    if (kUnsupported.count(at.text)) return Fail(at, "'" + at.text + "' is not supported");
    Accept("uniform");
    const Token& typeAt = Peek();
    Type type;
    // The default Type is already void, so only the token is skipped. TypeByName does not know
    // "void", which keeps it out of members, locals and parameters.
    if (Is("void")) {
        ++mPos;
    } else {
        type = ParseType();
    }
    const Token& nameAt = Peek();
    const std::string name = ExpectIdent();
    // Only the token after the name tells a function from a global, so type and name are read
    // first for both.
    if (Is("(")) return ParseFunction(type, name, nameAt);
    if (type.base == Type::Void) return Fail(typeAt, "a global cannot be void");
    if (type.base == Type::Struct) return Fail(typeAt, "struct constants are not supported");
    if (Is("[")) return Fail(Peek(), "arrays are not supported");
    if (Is(":")) return Fail(Peek(), "explicit register bindings are not supported");
    if (Is("=")) return Fail(Peek(), "global initialisers are not supported");
    Expect(";");
    for (const Global& g : mGlobals) {
        if (g.name == name) return Fail(nameAt, "redefinition of '" + name + "'");
    }
    mGlobals.push_back(Global{name, type});
}

void Translator::ParseFunction(const Type& result, const std::string& name, const Token& at) {
    if (name != mEntry) {
        // Skipped up to its closing brace; refused once the entry is known to exist.
        if (!mOtherFunction) mOtherFunction = CompileError{at.line, at.column, "function '" + name + "': only the entry function is supported"};
        // Braces are counted so that an inner block does not end the skip: in "{ { } }" the depth
        // goes 1, 2, 1, 0, and the function returns at 0. The text between is not checked.
        int depth = 0;
        while (Peek().kind != Tok::End) {
            const Token& t = Next();
            if (t.text == "{") ++depth;
            if (t.text == "}" && --depth == 0) return;
        }
        return Fail(Peek(), "syntax error: unexpected end of input");
    }
    if (mHaveEntry) return Fail(at, "redefinition of '" + name + "'");
    mHaveEntry = true;
    mResult = result;
    Expect("(");
    std::vector<Param> params;
    if (!Is(")")) {
        do {
            const Token& p = Peek();
            if (Is("out") || Is("inout") || Is("uniform")) return Fail(p, "'" + p.text + "' parameters are not supported");
            Accept("in");
            Param param;
            param.type = ParseType();
            param.name = ExpectIdent();
            param.semantic = ParseSemantic();
            // The position given for a repeated parameter is that of its type, where the
            // declaration starts.
            if (mLocals.count(param.name)) return Fail(p, "redefinition of '" + param.name + "'");
            mLocals[param.name] = param.type;
            params.push_back(param);
        } while (Accept(","));
    }
    Expect(")");
    const std::string resultSemantic = ParseSemantic();
    Expect("{");
    std::string body;
    bool returned = false;
    while (!Failed() && !Accept("}")) {
        // Checked here because Accept("}") cannot match at the end of input, and ParseStatement
        // would give a less clear error.
        if (Peek().kind == Tok::End) return Fail(Peek(), "syntax error: unexpected end of input");
        // One return anywhere in the body is enough: if, loops and inner blocks are refused, so
        // the statements run straight through.
        if (Is("return")) returned = true;
        body += "    " + ParseStatement() + "\n";
    }
    if (Failed()) return;
    if (!returned && result.base != Type::Void) return Fail(at, "'" + name + "': not all paths return a value");
    // Runs last because the marks, semantics and types must all be known. The text it returns
    // still holds the marks; Run resolves them.
    mFunction = Finish(result, resultSemantic, params, body);
}

std::string Translator::ParseStatement() {
    const Token& at = Peek();
    if (Accept("return")) {
        const Expr value = ParseExpression();
        if (!(value.type == mResult)) {
            return Fail<std::string>(at, "return type " + TypeName(value.type) + " does not match " + TypeName(mResult));
        }
        Expect(";");
        return "return " + value.code + ";";
    }
    if (at.kind == Tok::Ident) {
        static const std::set<std::string> kControl = {"if", "else", "for", "while", "do", "switch",
                                                       "discard", "clip", "break", "continue"};
        if (kControl.count(at.text)) return Fail<std::string>(at, "unsupported statement '" + at.text + "'");
        // A type name opens a declaration only when an identifier follows. Something like
        // "float4(...)" goes on to the expression code below.
        if (const auto type = TypeByName(at.text); type && Peek(1).kind == Tok::Ident) {
            ++mPos;
            const Token& nameAt = Peek();
            const std::string name = ExpectIdent();
            if (mLocals.count(name)) return Fail<std::string>(nameAt, "redefinition of '" + name + "'");
            std::string code = GlslType(*type) + " h_" + name;
            if (Accept("=")) {
                const Expr init = ParseExpression();
                if (!(init.type == *type)) {
                    return Fail<std::string>(nameAt, "cannot initialise " + TypeName(*type) + " '" + name + "' from " + TypeName(init.type));
                }
                code += " = " + init.code;
            }
            Expect(";");
            // The name is added after its initialiser has been parsed, so in "float4 c = c;" the
            // right-hand c still means a global of that name, or is an undeclared identifier.
            mLocals[name] = *type;
            return code + ";";
        }
    }
    const Expr target = ParsePostfix();
    const Token& opAt = Peek();
    std::string op;
    for (const char* candidate : {"=", "+=", "-=", "*=", "/="}) {
        // Is compares whole tokens, so at most one candidate matches and the order of the list
        // does not matter.
        if (Is(candidate)) op = candidate;
    }
    if (op.empty()) return Fail<std::string>(opAt, "syntax error: expected an assignment");
    if (!target.lvalue) return Fail<std::string>(at, "l-value required");
    ++mPos;
    const Expr value = ParseExpression();
    if (op == "=") {
        if (!(value.type == target.type)) {
            return Fail<std::string>(opAt, "cannot assign " + TypeName(value.type) + " to " + TypeName(target.type));
        }
    } else {
        // Used for its type checks alone; the text sent out keeps the compound operator. With a
        // float3 on the left, "*= 2" gives float3 and passes. With a float on the left, "*= v" for
        // a float3 v gives float3 and is refused.
        const Expr combined = Arithmetic(opAt, target, op.substr(0, 1), value);
        if (!(combined.type == target.type)) return Fail<std::string>(opAt, "cannot assign " + TypeName(combined.type) + " to " + TypeName(target.type));
    }
    Expect(";");
    return target.code + " " + op + " " + value.code + ";";
}

// The lowest level of precedence: additive, then multiplicative, unary, postfix and primary. A
// supported expression stops before a comma, a semicolon or a closing bracket, and the caller
// checks which it is.
Expr Translator::ParseExpression() {
    Expr e = ParseAdditive();
    // These operators are looked for only to give a better message than the caller's "expected
    // ';'".
    for (const char* op : {"<", ">", "==", "!=", "<=", ">=", "&&", "||", "?", "%", "&", "|", "^", "++", "--"}) {
        if (Is(op)) return Fail<Expr>(Peek(), std::string("unsupported operator '") + op + "'");
    }
    return e;
}

Expr Translator::ParseAdditive() {
    Expr e = ParseMultiplicative();
    while (Is("+") || Is("-")) {
        const Token& at = Next();
        // Folding into e makes the operators group to the left: "a - b + c" becomes "((a - b) +
        // c)".
        e = Arithmetic(at, e, at.text, ParseMultiplicative());
    }
    return e;
}

Expr Translator::ParseMultiplicative() {
    Expr e = ParseUnary();
    while (Is("*") || Is("/")) {
        const Token& at = Next();
        e = Arithmetic(at, e, at.text, ParseUnary());
    }
    return e;
}

Expr Translator::ParseUnary() {
    if (Is("-") || Is("+")) {
        const Token& at = Next();
        // Calls itself so that signs can be stacked. The brackets added below keep "- -x" from
        // coming out as "--", which GLSL reads as a decrement.
        Expr e = ParseUnary();
        if (!e.type.IsVector()) return Fail<Expr>(at, "unary '" + at.text + "' needs a float type");
        return Expr{"(" + at.text + e.code + ")", e.type, false};
    }
    if (Is("!") || Is("~")) return Fail<Expr>(Peek(), "unsupported operator '" + Peek().text + "'");
    return ParsePostfix();
}

Expr Translator::Arithmetic(const Token& at, const Expr& a, const std::string& op, const Expr& b) const {
    // HLSL multiplies matrices component by component with "*", while GLSL forms the matrix
    // product, so passing the operator through would change the result.
    if (a.type.base == Type::Matrix || b.type.base == Type::Matrix) {
        return Fail<Expr>(at, "operator '" + op + "' on float4x4 is not supported; use mul()");
    }
    if (!a.type.IsVector() || !b.type.IsVector()) {
        return Fail<Expr>(at, "operator '" + op + "' cannot apply to " + TypeName(a.type) + " and " + TypeName(b.type));
    }
    // Sizes must be equal unless one side is a scalar, which both languages spread over the
    // vector: float3 * float gives float3, but float3 * float2 is refused.
    if (a.type.size != b.type.size && a.type.size != 1 && b.type.size != 1) {
        return Fail<Expr>(at, "type mismatch: " + TypeName(a.type) + " " + op + " " + TypeName(b.type));
    }
    const int size = std::max(a.type.size, b.type.size);
    // The brackets fix the grouping found by the parser, so the result can be put into a larger
    // expression without regard to precedence.
    return Expr{"(" + a.code + " " + op + " " + b.code + ")", FloatType(size), false};
}

Expr Translator::MemberOf(const Token& at, const Expr& base, const std::string& name) const {
    if (base.type.base == Type::Struct) {
        for (const auto& member : mStructs[static_cast<std::size_t>(base.type.index)].members) {
            // A member can be assigned to when the struct itself can be.
            if (member.name == name) return Expr{base.code + ".h_" + name, member.type, base.lvalue};
        }
        return Fail<Expr>(at, "'" + name + "' is not a member of " + TypeName(base.type));
    }
    if (!base.type.IsVector()) return Fail<Expr>(at, "invalid member access on " + TypeName(base.type));
    if (base.type.size == 1) return Fail<Expr>(at, "swizzles of scalars are not supported");
    if (name.empty() || name.size() > 4) return Fail<Expr>(at, "invalid swizzle '" + name + "'");
    static const std::string kXyzw = "xyzw";
    static const std::string kRgba = "rgba";
    // The first letter picks the set and the rest must come from it, so "xg" is refused, as GLSL
    // also requires. A component must exist too: ".z" has index 2 and is refused on a float2.
    const std::string& set = kXyzw.find(name[0]) != std::string::npos ? kXyzw : kRgba;
    std::set<char> seen;
    for (char c : name) {
        const std::size_t component = set.find(c);
        if (component == std::string::npos || static_cast<int>(component) >= base.type.size) {
            return Fail<Expr>(at, "invalid swizzle '" + name + "' on " + TypeName(base.type));
        }
        seen.insert(c);
    }
    // A repeated component, as in ".xx", may be read but not written, because the target would be
    // assigned twice.
    const bool lvalue = base.lvalue && seen.size() == name.size();
    return Expr{base.code + "." + name, FloatType(static_cast<int>(name.size())), lvalue};
}

Expr Translator::ParsePostfix() {
    Expr e = ParsePrimary();
    for (;;) {
        if (Is(".")) {
            const Token& at = Next();
            e = MemberOf(at, e, ExpectIdent());
        } else if (Is("[")) {
            return Fail<Expr>(Peek(), "indexing is not supported");
        } else {
            return e;
        }
    }
}

Expr Translator::Reference(const Token& at, const std::string& name) {
    // Locals are looked up first, so they hide a global of the same name.
    if (const auto local = mLocals.find(name); local != mLocals.end()) return Expr{"h_" + name, local->second, true};
    for (std::size_t i = 0; i < mGlobals.size(); ++i) {
        Global& g = mGlobals[i];
        if (g.name != name) continue;
        g.used = true;
        // Leaves a mark in place of a register, which has no number yet. Globals are not l-values
        // because they become uniforms, which a shader cannot write.
        return Expr{std::string(1, kGlobalMark) + std::to_string(i) + kGlobalEnd, g.type, false};
    }
    if (mTextures.count(name)) return Fail<Expr>(at, "textures are read through a sampler: '" + name + "'");
    return Fail<Expr>(at, "undeclared identifier '" + name + "'");
}

Expr Translator::ParsePrimary() {
    const Token& at = Peek();
    if (at.kind == Tok::Number) {
        ++mPos;
        const std::string literal = FloatLiteral(at.text);
        if (literal.empty()) return Fail<Expr>(at, "bad number '" + at.text + "'");
        return Expr{literal, FloatType(1), false};
    }
    if (Accept("(")) {
        // The bracketed result is not an l-value, even around a plain variable.
        Expr e = ParseExpression();
        Expect(")");
        return Expr{"(" + e.code + ")", e.type, false};
    }
    if (at.kind != Tok::Ident) return Fail<Expr>(at, "syntax error: unexpected '" + at.text + "'");
    ++mPos;
    // A name followed by "(" is a constructor or an intrinsic, and ParseCall decides which. User
    // functions cannot be called.
    if (Is("(")) return ParseCall(at, at.text);
    return Reference(at, at.text);
}

std::vector<Expr> Translator::ParseArguments() {
    Expect("(");
    std::vector<Expr> args;
    if (!Is(")")) {
        do {
            args.push_back(ParseExpression());
        } while (Accept(","));
    }
    Expect(")");
    return args;
}

Expr Translator::ParseCall(const Token& at, const std::string& name) {
    const auto constructed = TypeByName(name);
    // Arguments are translated before the name is checked, so an error inside an argument is
    // reported ahead of an unknown function.
    std::vector<Expr> args = ParseArguments();
    auto argList = [&args]() {
        std::string list;
        for (std::size_t i = 0; i < args.size(); ++i) list += (i ? ", " : "") + args[i].code;
        return list;
    };
    // Each answers false after recording an error.
    auto count = [&](std::size_t n) {
        if (args.size() == n) return true;
        Fail(at, "'" + name + "' takes " + std::to_string(n) + " argument(s), not " + std::to_string(args.size()));
        return false;
    };
    auto vectors = [&]() {
        for (const Expr& a : args) {
            if (!a.type.IsVector()) {
                Fail(at, "'" + name + "' cannot take " + TypeName(a.type));
                return false;
            }
        }
        return true;
    };
    // Stops before the argument checks, since after an error the list may hold empty expressions
    // with a void type.
    if (Failed()) return Expr{};
    if (constructed) {
        if (constructed->base != Type::Float) return Fail<Expr>(at, "constructor of " + name + " is not supported");
        if (!vectors()) return Expr{};
        int components = 0;
        for (const Expr& a : args) components += a.type.size;
        // A single scalar fills all components: float4(0) becomes vec4(0.0). Otherwise the counts
        // must add up exactly, as in float4(v, 1) with a float3 v, where 3 + 1 = 4.
        const bool splat = args.size() == 1 && args[0].type.size == 1;
        if (components != constructed->size && !splat) {
            return Fail<Expr>(at, "'" + name + "' needs " + std::to_string(constructed->size) + " components, not " +
                         std::to_string(components));
        }
        if (constructed->size == 1) return Expr{"float(" + argList() + ")", *constructed, false};
        return Expr{GlslType(*constructed) + "(" + argList() + ")", *constructed, false};
    }
    if (name == "mul") {
        if (!count(2)) return Expr{};
        const Type& a = args[0].type;
        const Type& b = args[1].type;
        const std::string product = "(" + args[0].code + " * " + args[1].code + ")";
        if (a.base == Type::Float && b.base == Type::Float) {
            if (a.size == 1 || b.size == 1) return Expr{product, FloatType(std::max(a.size, b.size)), false};
            if (a.size != b.size) return Fail<Expr>(at, "mul: type mismatch " + TypeName(a) + " and " + TypeName(b));
            // Two vectors of equal size multiply as row by column, which is their dot product;
            // GLSL's "*" would multiply them component by component.
            return Expr{"dot(" + argList() + ")", FloatType(1), false};
        }
        if (a.base == Type::Matrix && b.base == Type::Matrix) return Expr{product, a, false};
        // GLSL's mat4 holds the HLSL matrix as it is, so both operand orders map to '*'.
        const Type& vector = a.base == Type::Matrix ? b : a;
        if ((a.base == Type::Matrix || b.base == Type::Matrix) && vector.base == Type::Float) {
            // A scalar scales the matrix, so the result is still a matrix.
            if (vector.size == 1) return Expr{product, Type{Type::Matrix, 4, -1}, false};
            if (vector.size != 4) return Fail<Expr>(at, "mul: " + TypeName(vector) + " does not match float4x4");
            return Expr{product, FloatType(4), false};
        }
        return Fail<Expr>(at, "mul cannot take " + TypeName(a) + " and " + TypeName(b));
    }
    if (name == "tex2D") {
        if (!count(2)) return Expr{};
        if (args[0].type.base != Type::Sampler) return Fail<Expr>(at, "tex2D needs a sampler as its first argument");
        if (!(args[1].type == FloatType(2))) return Fail<Expr>(at, "tex2D needs float2 coordinates, not " + TypeName(args[1].type));
        return Expr{"texture(" + argList() + ")", FloatType(4), false};
    }
    // Maps an intrinsic to its GLSL name. scalarResult marks one that returns a float whatever its
    // argument size; the others return the type of their first argument.
    struct Intrinsic {
        const char* name;
        const char* glsl;
        std::size_t args;
        bool scalarResult;
    };
    // saturate has no GLSL name, because it is written out as a clamp to 0..1 below.
    static const Intrinsic kIntrinsics[] = {
        {"dot", "dot", 2, true},   {"saturate", "", 1, false}, {"lerp", "mix", 3, false},
        {"min", "min", 2, false},  {"max", "max", 2, false},   {"abs", "abs", 1, false},
        {"normalize", "normalize", 1, false},
    };
    for (const Intrinsic& intrinsic : kIntrinsics) {
        if (name != intrinsic.name) continue;
        if (!count(intrinsic.args) || !vectors()) return Expr{};
        const Type type = args[0].type;
        for (const Expr& a : args) {
            // lerp's weight may be a scalar.
            const bool scalarWeight = name == "lerp" && &a == &args[2] && a.type.size == 1;
            // Arguments must have the type of the first one, so max(v, 0) is refused for a float3
            // v. The exception is a scalar weight, which GLSL's mix accepts as well.
            if (!(a.type == type) && !scalarWeight) return Fail<Expr>(at, "'" + name + "': arguments of different types");
        }
        if (name == "saturate") return Expr{"clamp(" + args[0].code + ", 0.0, 1.0)", type, false};
        return Expr{std::string(intrinsic.glsl) + "(" + argList() + ")", intrinsic.scalarResult ? FloatType(1) : type,
                    false};
    }
    return Fail<Expr>(at, "unsupported function '" + name + "'");
}

// Flattens a value with semantics (a struct of them or one) into (semantic, (path, size)).
void Translator::Semantics(const Type& type, const std::string& semantic, const std::string& path,
                           std::vector<std::pair<std::string, std::pair<std::string, int>>>& out, const Token& at) const {
    // For a struct input with a float2 member uv marked TEXCOORD0, the entry is (TEXCOORD0,
    // (gvArg0.h_uv, 2)). Every member needs a semantic, since Finish has no other way to connect
    // it.
    if (type.base == Type::Struct) {
        if (!semantic.empty()) return Fail(at, "a struct cannot carry a semantic");
        for (const auto& member : mStructs[static_cast<std::size_t>(type.index)].members) {
            if (member.semantic.empty()) return Fail(at, "'" + member.name + "': missing semantic");
            if (!member.type.IsVector()) return Fail(at, "'" + member.name + "': " + TypeName(member.type) + " cannot be passed between stages");
            out.push_back({member.semantic, {path + ".h_" + member.name, member.type.size}});
        }
        return;
    }
    if (semantic.empty()) return Fail(at, "'" + path + "': missing semantic");
    if (!type.IsVector()) return Fail(at, "'" + path + "': " + TypeName(type) + " cannot be passed between stages");
    out.push_back({semantic, {path, type.size}});
}

// Builds the input and output declarations, the structs, the translated function and a main() that
// fills the arguments, calls the function and stores its result. Errors found here carry the
// position just after the function body.
std::string Translator::Finish(const Type& result, const std::string& resultSemantic, const std::vector<Param>& params,
                               const std::string& body) {
    const Token at = Peek();
    const bool vertex = mKind == ShaderKind::Vertex;
    std::string head;
    std::string main = "void main() {\n";
    // Two parameters may read the same semantic. The GLSL input is then declared once and copied
    // to both.
    std::set<std::string> declared;
    std::string call;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Param& p = params[i];
        const std::string arg = "gvArg" + std::to_string(i);
        main += "    " + GlslType(p.type) + " " + arg + ";\n";
        std::vector<std::pair<std::string, std::pair<std::string, int>>> inputs;
        Semantics(p.type, p.semantic, arg, inputs, at);
        for (const auto& [semantic, target] : inputs) {
            std::string source;
            if (vertex) {
                // Vertex inputs are declared vec4 whatever the HLSL size, because GL fills absent
                // attribute components with 0, 0, 1; the copy below takes as many as the parameter
                // has.
                source = "gvIn_" + semantic;
                if (declared.insert(source).second) {
                    head += "layout(location = " + std::to_string(AttributeLocation(semantic)) + ") in vec4 " + source + ";\n";
                }
            } else {
                if (!IsVarying(semantic)) return Fail<std::string>(at, "semantic " + semantic + " is not a pixel-shader input here");
                // The name must match the vertex shader's output declared further down, since GLSL
                // 3.30 links varyings by name.
                source = "gvV_" + semantic;
                if (declared.insert(source).second) head += "in vec4 " + source + ";\n";
            }
            main += "    " + target.first + " = " + FromVec4(source, target.second) + ";\n";
        }
        call += (i ? ", " : "") + arg;
    }
    if (result.base == Type::Void) return Fail<std::string>(at, "the entry function must return its outputs");
    main += "    " + GlslType(result) + " gvResult = h_" + mEntry + "(" + call + ");\n";
    std::vector<std::pair<std::string, std::pair<std::string, int>>> outputs;
    Semantics(result, resultSemantic, "gvResult", outputs, at);
    bool position = false;
    std::set<std::string> written;
    for (const auto& [semantic, source] : outputs) {
        // Without this check a repeated semantic would declare the same GLSL output twice.
        if (!written.insert(semantic).second) return Fail<std::string>(at, "output semantic " + semantic + " is used twice");
        if (vertex && semantic == "POSITION") {
            if (source.second != 4) return Fail<std::string>(at, "POSITION output must be float4");
            position = true;
            // D3D9's half pixel, y flipped into a top-down framebuffer (gvFix.z 1) or kept for
            // the window's bottom-up one (-1), depth 0..1 to -1..1.
            main += "    vec4 gvPos = " + source.first + ";\n";
            // The offsets are multiplied by w so that they survive the perspective divide. For
            // depth, z = 0 and w = 2 give -2, or -1 after the divide; z = 2 and w = 2 give 2, or
            // 1.
            main += "    gl_Position = vec4(gvPos.x + gvPos.w * gvFix.x, gvFix.z * (-gvPos.y + gvPos.w * gvFix.y), "
                    "2.0 * gvPos.z - gvPos.w, gvPos.w);\n";
        } else if (vertex) {
            if (!IsVarying(semantic)) return Fail<std::string>(at, "semantic " + semantic + " is not a vertex-shader output here");
            head += "out vec4 gvV_" + semantic + ";\n";
            // Pads to vec4, so a pixel shader that reads more components than were written gets 0,
            // 0, 1 for the rest and not undefined values.
            main += "    gvV_" + semantic + " = " + ToVec4(source.first, source.second) + ";\n";
        } else {
            if (semantic != "COLOR0") return Fail<std::string>(at, "semantic " + semantic + " is not a pixel-shader output here");
            head += "layout(location = 0) out vec4 gvColor;\n";
            main += "    gvColor = " + ToVec4(source.first, source.second) + ";\n";
        }
    }
    if (vertex && !position) return Fail<std::string>(at, "the vertex shader does not write POSITION");
    // The loop refuses other pixel outputs, so an empty set here means a returned struct without
    // members.
    if (!vertex && written.empty()) return Fail<std::string>(at, "the pixel shader does not write COLOR0");
    main += "}\n";

    std::string params_;
    for (std::size_t i = 0; i < params.size(); ++i) {
        params_ += (i ? ", " : "") + GlslType(params[i].type) + " h_" + params[i].name;
    }
    std::string structs;
    for (const StructDecl& s : mStructs) {
        structs += "struct h_" + s.name + " {\n";
        for (const auto& m : s.members) structs += "    " + GlslType(m.type) + " h_" + m.name + ";\n";
        structs += "};\n";
    }
    // The \x03 marks where Run inserts the uniforms, whose sizes are not known yet. They have to
    // come before the function body, because GLSL needs a declaration before its use.
    return head + "\x03" + structs + GlslType(result) + " h_" + mEntry + "(" + params_ + ") {\n" + body + "}\n" + main;
}

// Replaces each mark by the global's place in the register file: a float2 in register 3 becomes
// element 3 with ".xy", and a sampler becomes the sampler prefix and its number. Run must have set
// the registers first.
std::string Translator::ResolveGlobals(const std::string& code) const {
    const bool vertex = mKind == ShaderKind::Vertex;
    const std::string file = vertex ? d3d9::kGlslVertexConstants : d3d9::kGlslPixelConstants;
    std::string out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] != kGlobalMark) {
            out += code[i];
            continue;
        }
        const std::size_t end = code.find(kGlobalEnd, i);
        const Global& g = mGlobals[std::stoul(code.substr(i + 1, end - i - 1))];
        // Moves to the end mark, and the loop's own step then passes over it.
        i = end;
        const std::string reg = std::to_string(g.reg);
        switch (g.type.base) {
        case Type::Sampler: out += d3d9::kGlslSamplerPrefix + reg; break;
        case Type::Matrix:
            // The four registers become the columns of the mat4, so in mul(v, m) component i of
            // the result is the dot product of v and register i. A matrix in register 4 takes
            // registers 4 to 7.
            out += "mat4(" + file + "[" + reg + "], " + file + "[" + std::to_string(g.reg + 1) + "], " + file + "[" +
                   std::to_string(g.reg + 2) + "], " + file + "[" + std::to_string(g.reg + 3) + "])";
            break;
        default: out += FromVec4(file + "[" + reg + "]", g.type.size); break;
        }
    }
    return out;
}

Translation Translator::Run() {
    while (!Failed() && Peek().kind != Tok::End) ParseTopLevel();
    // Comes before the check for other functions, so a misspelt entry name is reported as not
    // found and not as an unsupported function.
    if (!Failed() && !mHaveEntry) Fail(Peek(), "entrypoint not found: '" + mEntry + "'");
    if (!Failed() && mOtherFunction) mError = mOtherFunction;

    // Registers for the constants the entry reads, in declaration order.
    unsigned floatRegs = 0;
    // Example: a used float4x4, an unused float4 and a used float3, in that order, get registers 0
    // to 3, none, and 4, and floatRegs ends at 5.
    unsigned samplerRegs = 0;
    for (Global& g : mGlobals) {
        if (!g.used) continue;
        ConstantInfo info;
        info.name = g.name;
        if (g.type.base == Type::Sampler) {
            g.reg = samplerRegs++;
            info.set = RegisterSet::Sampler;
            info.index = g.reg;
            info.count = 1;
            mOut.code.samplerMask |= 1u << g.reg;
        } else {
            g.reg = floatRegs;
            info.index = g.reg;
            info.matrix = g.type.base == Type::Matrix;
            info.count = info.matrix ? 4 : 1;
            info.rows = info.matrix ? 4 : 1;
            info.columns = info.matrix ? 4 : static_cast<unsigned>(g.type.size);
            // Vectors and scalars take a whole register each; they are not packed together.
            floatRegs += info.count;
        }
        mOut.constants.push_back(info);
    }
    const unsigned limit = mKind == ShaderKind::Vertex ? d3d9::kVertexShaderConstants : d3d9::kPixelShaderConstants;
    if (floatRegs > limit || samplerRegs > d3d9::kSamplerCount) Fail(Peek(), "too many constants");

    std::string uniforms;
    const std::string file = mKind == ShaderKind::Vertex ? d3d9::kGlslVertexConstants : d3d9::kGlslPixelConstants;
    // The array is only as long as needed, and left out when no constant is used, as GLSL does not
    // allow an array of size 0.
    if (floatRegs > 0) uniforms += "uniform vec4 " + file + "[" + std::to_string(floatRegs) + "];\n";
    // Finish writes the name gvFix straight into main(), so the constant used here has to be the
    // same name.
    if (mKind == ShaderKind::Vertex) uniforms += std::string("uniform vec4 ") + d3d9::kGlslPixelFix + ";\n";
    for (unsigned s = 0; s < samplerRegs; ++s) uniforms += "uniform sampler2D " + std::string(d3d9::kGlslSamplerPrefix) + std::to_string(s) + ";\n";

    // Must come before the text is put together: after a failure mFunction may be empty and have
    // no \x03 to split at.
    if (Failed()) return Error();
    const std::size_t split = mFunction.find('\x03');
    mOut.code.kind = mKind;
    mOut.code.registers = floatRegs;
    // Only the part after the split can hold marks, since the head has nothing but input and
    // output declarations. The #version line has to come first in a GLSL shader.
    mOut.code.glsl = "#version 330 core\n" + mFunction.substr(0, split) + uniforms + ResolveGlobals(mFunction.substr(split + 1));
    mOut.ok = true;
    return mOut;
}

}  // namespace

// Keeps no state between calls. On failure the result carries the message in errors, and its code
// is not filled in.
Translation TranslateHlsl(const std::string& source, const std::string& entry, ShaderKind kind) {
    Translator translator(source, entry, kind);
    return translator.Run();
}

}  // namespace d3dx
