// The reader's two tables: the class of every 7-bit byte, and for each state
// and class the next state or a stack action.
#pragma once

#include <array>
#include <cstdint>

namespace tyx::json {

// Character classes.
enum : int8_t {
    // The values are column indexes into a Row. C_LOW_A to C_LOW_F must stay adjacent because
    // hex() loops over them, and kClasses must follow the last real class. C_IGNORED lies outside
    // the row, so it has to be tested for before the table is indexed.
    C_SPACE,
    C_WHITE,
    C_LCURB,
    C_RCURB,
    C_LSQRB,
    C_RSQRB,
    C_COLON,
    C_COMMA,
    C_QUOTE,
    C_BACKS,
    C_SLASH,
    C_PLUS,
    C_MINUS,
    C_POINT,
    C_ZERO,
    C_DIGIT,
    C_LOW_A,
    C_LOW_B,
    C_LOW_C,
    C_LOW_D,
    C_LOW_E,
    C_LOW_F,
    C_LOW_L,
    C_LOW_N,
    C_LOW_R,
    C_LOW_S,
    C_LOW_T,
    C_LOW_U,
    C_ABCDF,
    C_E,
    C_ETC,
    kClasses,
    C_IGNORED = -1
};

// States.
enum : int8_t {
    // The values index the rows of the transition table. The order matters: is_number_state() and
    // the error texts test ranges of neighbouring states.
    S_START = 0,
    S_OBJECT,
    S_ARRAY,
    S_STRING,
    S_ESCAPE,
    S_U1,
    S_U2,
    S_U3,
    S_U4,
    S_DONE,
    S_T,
    S_TR,
    S_TRU,
    S_F,
    S_FA,
    S_FAL,
    S_FALS,
    S_N,
    S_NU,
    S_NUL,
    S_MINUS,
    S_ZERO,
    S_INT,
    S_FRAC,
    S_EXP,
    S_EXPSIGN,
    S_EXPDIGITS,
    S_COLON,
    S_VALUE,
    S_KEY,
    kStates
};

// Entries below 0: -1 an error, -9 to -2 the actions A1 to A8.
enum : int8_t {
    // All are negative and all states are 0 or more, so one table cell can hold either and its
    // sign tells which.
    ERR = -1,
    A1_EMPTY_OBJECT_END = -9,
    A2_OBJECT_BEGIN = -8,
    A3_OBJECT_END = -7,
    A4_ARRAY_BEGIN = -6,
    A5_ARRAY_END = -5,
    A6_STRING_END = -4,
    A7_COMMA = -3,
    A8_COLON = -2
};

constexpr bool is_number_state(int s) { return s >= S_MINUS && s <= S_EXPDIGITS; }

constexpr std::array<int8_t, 128> make_ascii_class()
{
    std::array<int8_t, 128> t{};
    // Everything starts as C_ETC and the later assignments override it, so a more specific class
    // must be set after the general one.
    for (int c = 0; c < 128; ++c)
        t[c] = C_ETC;
    for (int c = 1; c < 32; ++c)
        t[c] = C_IGNORED;
    t[0] = C_IGNORED; // a NUL ends the text before it is looked up
    // Has to come after the control byte loop, which has just marked these three as ignored.
    t['\t'] = t['\n'] = t['\r'] = C_WHITE;
    t[' '] = C_SPACE;
    t['{'] = C_LCURB;
    t['}'] = C_RCURB;
    t['['] = C_LSQRB;
    t[']'] = C_RSQRB;
    t[':'] = C_COLON;
    t[','] = C_COMMA;
    t['"'] = C_QUOTE;
    t['\\'] = C_BACKS;
    t['/'] = C_SLASH;
    t['+'] = C_PLUS;
    t['-'] = C_MINUS;
    t['.'] = C_POINT;
    t['0'] = C_ZERO;
    for (int c = '1'; c <= '9'; ++c)
        t[c] = C_DIGIT;
    t['a'] = C_LOW_A;
    t['b'] = C_LOW_B;
    t['c'] = C_LOW_C;
    t['d'] = C_LOW_D;
    t['e'] = C_LOW_E;
    t['f'] = C_LOW_F;
    t['l'] = C_LOW_L;
    t['n'] = C_LOW_N;
    t['r'] = C_LOW_R;
    t['s'] = C_LOW_S;
    t['t'] = C_LOW_T;
    t['u'] = C_LOW_U;
    // 'E' gets a class of its own because it can also start an exponent, which the other capital
    // hex digits cannot.
    t['A'] = t['B'] = t['C'] = t['D'] = t['F'] = C_ABCDF;
    t['E'] = C_E;
    return t;
}

using Row = std::array<int8_t, kClasses>;

constexpr Row error_row()
{
    // The zeros of this initialisation would mean S_START, so each cell is overwritten with ERR;
    // the table then has to list only the legal moves.
    Row r{};
    for (auto &v : r)
        v = ERR;
    return r;
}

constexpr void white(Row &r, int8_t s) { r[C_SPACE] = r[C_WHITE] = s; }
constexpr void digits(Row &r, int8_t s) { r[C_ZERO] = r[C_DIGIT] = s; }
// What may end a number or follow a complete value.
constexpr void value_end(Row &r)
{
    // A number has no closing character, so the byte after it ends it: in "[12]" the ']' met in
    // S_INT yields A5_ARRAY_END directly, while a blank leads to S_DONE first.
    white(r, S_DONE);
    r[C_RCURB] = A3_OBJECT_END;
    r[C_RSQRB] = A5_ARRAY_END;
    r[C_COMMA] = A7_COMMA;
}
// The start of any value.
constexpr void value_start(Row &r)
{
    // '+' and '.' have no entry, so "+1" and ".5" are errors at their first byte.
    r[C_LCURB] = A2_OBJECT_BEGIN;
    r[C_LSQRB] = A4_ARRAY_BEGIN;
    r[C_QUOTE] = S_STRING;
    r[C_MINUS] = S_MINUS;
    r[C_ZERO] = S_ZERO;
    r[C_DIGIT] = S_INT;
    r[C_LOW_F] = S_F;
    r[C_LOW_N] = S_N;
    r[C_LOW_T] = S_T;
}
constexpr void hex(Row &r, int8_t s)
{
    digits(r, s);
    // With C_ABCDF and C_E this accepts hex digits in either case.
    for (int c = C_LOW_A; c <= C_LOW_F; ++c)
        r[c] = s;
    r[C_ABCDF] = r[C_E] = s;
}

constexpr std::array<Row, kStates> make_transitions()
{
    std::array<Row, kStates> t{};
    for (auto &r : t)
        r = error_row();

    white(t[S_START], S_START);
    t[S_START][C_LCURB] = A2_OBJECT_BEGIN;
    t[S_START][C_LSQRB] = A4_ARRAY_BEGIN;

    white(t[S_OBJECT], S_OBJECT);
    // '}' is accepted here but not in S_KEY, which keeps an empty object legal without allowing
    // '}' wherever a key is required.
    t[S_OBJECT][C_RCURB] = A1_EMPTY_OBJECT_END;
    t[S_OBJECT][C_QUOTE] = S_STRING;

    white(t[S_ARRAY], S_ARRAY);
    value_start(t[S_ARRAY]);
    // Likewise S_VALUE has no ']' entry, so only S_ARRAY takes an empty array.
    t[S_ARRAY][C_RSQRB] = A5_ARRAY_END;

    // Opens the whole row first, then takes back the exceptions. C_SPACE stays legal while C_WHITE
    // does not, which is why the two are separate classes.
    for (int c = 0; c < kClasses; ++c)
        t[S_STRING][c] = S_STRING;
    t[S_STRING][C_WHITE] = ERR;
    t[S_STRING][C_QUOTE] = A6_STRING_END;
    t[S_STRING][C_BACKS] = S_ESCAPE;

    // An escaped quote returns to S_STRING instead of giving A6_STRING_END, so it does not close
    // the string.
    for (int c : {C_QUOTE, C_BACKS, C_SLASH, C_LOW_B, C_LOW_F, C_LOW_N, C_LOW_R, C_LOW_T})
        t[S_ESCAPE][c] = S_STRING;
    t[S_ESCAPE][C_LOW_U] = S_U1;

    // One state for each digit, so exactly four are required: the fourth leads back to S_STRING.
    hex(t[S_U1], S_U2);
    hex(t[S_U2], S_U3);
    hex(t[S_U3], S_U4);
    hex(t[S_U4], S_STRING);

    value_end(t[S_DONE]);

    // Literals are matched a letter at a time: "true" passes S_T, S_TR and S_TRU, and its last
    // letter gives S_DONE. Any other byte on the way is an error.
    t[S_T][C_LOW_R] = S_TR;
    t[S_TR][C_LOW_U] = S_TRU;
    t[S_TRU][C_LOW_E] = S_DONE;
    t[S_F][C_LOW_A] = S_FA;
    t[S_FA][C_LOW_L] = S_FAL;
    t[S_FAL][C_LOW_S] = S_FALS;
    t[S_FALS][C_LOW_E] = S_DONE;
    t[S_N][C_LOW_U] = S_NU;
    t[S_NU][C_LOW_L] = S_NUL;
    t[S_NUL][C_LOW_L] = S_DONE;

    // No value_end() here, so a lone '-' is an error.
    t[S_MINUS][C_ZERO] = S_ZERO;
    t[S_MINUS][C_DIGIT] = S_INT;

    // No digits() here, so "01" is refused at the '1'.
    value_end(t[S_ZERO]);
    t[S_ZERO][C_POINT] = S_FRAC;

    value_end(t[S_INT]);
    t[S_INT][C_POINT] = S_FRAC;
    digits(t[S_INT], S_INT);
    t[S_INT][C_LOW_E] = t[S_INT][C_E] = S_EXP;

    // The point itself leads here, so a number may end before any fraction digit.
    value_end(t[S_FRAC]);
    digits(t[S_FRAC], S_FRAC);
    t[S_FRAC][C_LOW_E] = t[S_FRAC][C_E] = S_EXP;

    // Neither S_EXP nor S_EXPSIGN can end a value, so "1e" and "1e+" are errors. "-1.5e+3" passes
    // S_MINUS, S_INT, S_FRAC twice, S_EXP, S_EXPSIGN and S_EXPDIGITS.
    t[S_EXP][C_PLUS] = t[S_EXP][C_MINUS] = S_EXPSIGN;
    digits(t[S_EXP], S_EXPDIGITS);
    digits(t[S_EXPSIGN], S_EXPDIGITS);

    value_end(t[S_EXPDIGITS]);
    digits(t[S_EXPDIGITS], S_EXPDIGITS);

    white(t[S_COLON], S_COLON);
    t[S_COLON][C_COLON] = A8_COLON;

    white(t[S_VALUE], S_VALUE);
    value_start(t[S_VALUE]);

    white(t[S_KEY], S_KEY);
    t[S_KEY][C_QUOTE] = S_STRING;
    return t;
}

// Covers bytes 0 to 127 only; a higher byte must be given its class before any lookup here.
inline constexpr std::array<int8_t, 128> ascii_class = make_ascii_class();
// Indexed by state first, then by class.
inline constexpr std::array<Row, kStates> state_transition_table = make_transitions();

} // namespace tyx::json
