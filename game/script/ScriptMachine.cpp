/*
 * Implements the script value language. Command tags are split into a name and parameter text.
 * Parameter readers take comma-separated parts off the front of that text, and each part is
 * evaluated as an expression of operands. Each operand is a decimal literal or a variable, and a
 * variable resolves to a reference into the machine's Locals or the scenario's Globals. Bad
 * indices, missing or extra parameters and arithmetic faults go through the virtual ScriptError,
 * which does not return, while an unknown variable name throws a plain ClassLib::Exception. Global
 * lookups need Scenario to be set; local ones do not.
 */
#include "game/script/ScriptMachine.h"

#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"

#include <limits>

namespace GameData {

using ClassLib::AnsiString;

namespace {

// The only characters EvaluateExpression splits at; spaces, parentheses and anything else stay
// inside an operand.
constexpr std::string_view Operators = "+-*/";

} // namespace

// No sign is accepted, so "-5" is not a number here; EvaluateExpression reads it as an empty
// operand minus 5.
bool IsNumber(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Name and Params come from the first "(" and the first ")" anywhere in the text. "SAY(a,b)" gives
// "SAY" and "a,b", and "SAY(a" gives "SAY" and empty Params. ")x(" gives ")x" and empty Params,
// because its ")" is not after the "(". Text after the ")" is dropped.
TCommandParts SplitCommand(std::string_view command) {
    const size_t open = command.find('(');
    const size_t close = command.find(')');
    TCommandParts parts;
    if (open == std::string_view::npos) {
        parts.Name = AnsiString(command);
        return parts;
    }
    parts.Name = AnsiString(command.substr(0, open));
    if (close != std::string_view::npos && open < close)
        parts.Params = AnsiString(command.substr(open + 1, close - open - 1));
    return parts;
}

// The base machine binds no aliases, so FindVariable goes on to the scenario's global aliases.
int32_t TScriptMachine::FindAlias(const AnsiString&) const {
    return -1;
}

// The index is checked before the size_t conversion, so a negative index raises ScriptError
// instead of becoming a huge array position.
int32_t& TScriptMachine::LocalAt(int64_t index) {
    if (index < 0 || index >= LocalCount)
        ScriptError("Bad index of local variable!\n"
                    "There is 32 local variables with index starting at 0!");
    return Locals[size_t(index)];
}

// The index is checked before Scenario, so a bad index is reported even when there is no scenario.
int32_t& TScriptMachine::GlobalAt(int64_t index) {
    if (index < 0 || index >= GlobalCount)
        ScriptError("Bad index of global variable!\n"
                    "There is 1024 global variables with index starting at 0!");
    if (!Scenario)
        ScriptError("The script has no scenario.");
    return Scenario->Globals[size_t(index)];
}

// Prefixes are tried first: "LOCAL7" is local 7 and "GLOBAL12" is global 12, so an alias beginning
// with LOCAL or GLOBAL is never looked up as an alias. The result is a reference into storage, and
// callers may write through it.
int32_t& TScriptMachine::FindVariable(const AnsiString& name) {
    if (name.compare(0, 5, "LOCAL") == 0)
        return LocalAt(ClassLib::StrToInt(name.substr(5)));
    if (name.compare(0, 6, "GLOBAL") == 0)
        return GlobalAt(ClassLib::StrToInt(name.substr(6)));
    // A stored alias may name any index: it is checked like a written one.
    const int32_t local = FindAlias(name);
    if (local >= 0)
        return LocalAt(local);
    // Global aliases are searched only when a scenario exists; without one, the name ends as
    // unknown.
    const int32_t global = Scenario ? Scenario->GlobalAliasIndex(name) : -1;
    if (global >= 0)
        return GlobalAt(global);
    throw ClassLib::Exception(ClassLib::Format("Unknown variable:%s!", name));
}

// The operand is trimmed first, so " 12 " reads as 12; only an all-blank operand gives 0.
int32_t TScriptMachine::EvaluateOperand(std::string_view text) {
    const AnsiString operand = ClassLib::Trim(text);
    if (operand.empty())
        return 0;
    if (IsNumber(operand))
        return ClassLib::StrToInt(operand);
    return FindVariable(operand);
}

int32_t TScriptMachine::EvaluateExpression(std::string_view text) {
    // Splitting at the last operator and recursing on the left is a left fold over
    // the operators in order; folding keeps long expressions off the stack.
    size_t end = text.find_first_of(Operators);
    // Trace of "2+3*4": the first operand 2 is read, '+' with 3 gives 5, then '*' with 4 gives 20.
    // No precedence applies.
    int32_t value = EvaluateOperand(text.substr(0, end));
    while (end != std::string_view::npos) {
        const char op = text[end];
        const size_t start = end + 1;
        end = text.find_first_of(Operators, start);
        const int32_t operand =
            EvaluateOperand(text.substr(start, end == std::string_view::npos ? end : end - start));
        // The arithmetic is done in uint32_t so that overflow wraps instead of being undefined:
        // INT32_MAX + 1 comes back as INT32_MIN.
        const auto a = static_cast<uint32_t>(value);
        const auto b = static_cast<uint32_t>(operand);
        switch (op) {
        case '+':
            value = static_cast<int32_t>(a + b);
            break;
        case '-':
            value = static_cast<int32_t>(a - b);
            break;
        case '*':
            value = static_cast<int32_t>(a * b);
            break;
        // The default case is division, because find_first_of(Operators) only stops at the four
        // operator characters. The quotient truncates toward zero, so "-7/2" is (0-7)/2 = -3.
        default:
            if (operand == 0)
                ScriptError("Division by zero.");
            if (operand == -1 && value == std::numeric_limits<int32_t>::min())
                ScriptError("Integer overflow.");
            value /= operand;
        }
    }
    return value;
}

// Emptiness is checked before the split, so an empty list is an error, but ",x" yields an empty
// first parameter without one.
AnsiString TScriptMachine::NextParameter(AnsiString& params) const {
    if (params.empty())
        ScriptError("Parameter expected!");
    return ClassLib::Trim(NextOptionalParameter(params));
}

int32_t TScriptMachine::NextExpression(AnsiString& params) {
    return EvaluateExpression(NextParameter(params));
}

// With no comma, the whole remaining text is taken and params becomes empty; otherwise the comma
// is consumed together with the part.
AnsiString TScriptMachine::NextOptionalParameter(AnsiString& params) {
    const size_t comma = params.find(',');
    AnsiString part = params.substr(0, comma);
    params.erase(0, comma == AnsiString::npos ? comma : comma + 1);
    return part;
}

// A part of only spaces is not empty here, so it is evaluated, and EvaluateOperand makes it 0
// rather than the default.
int32_t TScriptMachine::NextOptionalExpression(AnsiString& params, int32_t defaultValue) {
    const AnsiString part = NextOptionalParameter(params);
    return part.empty() ? defaultValue : EvaluateExpression(part);
}

void TScriptMachine::CheckNoMoreParameters(const AnsiString& params) const {
    if (!params.empty())
        ScriptError(ClassLib::Format("Parameter(s) %s NOT expected!", params));
}

} // namespace GameData
