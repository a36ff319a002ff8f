// The predefined symbols: initialised records that exist before any code
// runs, so their identity never changes and code may refer to them as
// constants. The order is fixed: the first names the application-options
// object, the last is the empty symbol, which marks "no name".
#include "kernel/symbols/symbols_static.h"

#include "kernel/symbols/symbols_internal.h"
#include "tyx/symbols.h"

// A table laid out by hand.
// clang-format off
symbol g_static_symbols[TYX_STATIC_SYMBOL_COUNT] = {
    {"tyx", nullptr, nullptr}, {"new", nullptr, nullptr}, {"#N", nullptr, nullptr},
    {"#P", nullptr, nullptr}, {"#T", nullptr, nullptr}, {"#K", nullptr, nullptr},
    {"#L", nullptr, nullptr}, {"#X", nullptr, nullptr}, {"#B", nullptr, nullptr},
    {"#C", nullptr, nullptr}, {"#I", nullptr, nullptr}, {"#BP", nullptr, nullptr},
    {"patcher", nullptr, nullptr}, {"vpatcher", nullptr, nullptr}, {"vnewobj", nullptr, nullptr},
    {"vnewex", nullptr, nullptr}, {"vmessage", nullptr, nullptr}, {"vcomment", nullptr, nullptr},
    {"vbutton", nullptr, nullptr}, {"vtoggle", nullptr, nullptr}, {"vslider", nullptr, nullptr},
    {"vnumber", nullptr, nullptr}, {"vflonum", nullptr, nullptr}, {"vinlet", nullptr, nullptr},
    {"voutlet", nullptr, nullptr}, {"button", nullptr, nullptr}, {"toggle", nullptr, nullptr},
    {"message", nullptr, nullptr}, {"slider", nullptr, nullptr}, {"preset", nullptr, nullptr},
    {"_preset", nullptr, nullptr}, {"vpreset", nullptr, nullptr}, {"recall", nullptr, nullptr},
    {"assign", nullptr, nullptr}, {"picture", nullptr, nullptr}, {"vpicture", nullptr, nullptr},
    {"bpatcher", nullptr, nullptr}, {"replace", nullptr, nullptr}, {"newobj", nullptr, nullptr},
    {"newex", nullptr, nullptr}, {"comment", nullptr, nullptr}, {"number", nullptr, nullptr},
    {"flonum", nullptr, nullptr}, {"inlet", nullptr, nullptr}, {"outlet", nullptr, nullptr},
    {"int", nullptr, nullptr}, {"float", nullptr, nullptr}, {"+", nullptr, nullptr},
    {"-", nullptr, nullptr}, {"*", nullptr, nullptr}, {"/", nullptr, nullptr},
    {"random", nullptr, nullptr}, {"bangbang", nullptr, nullptr}, {"delay", nullptr, nullptr},
    {"gate", nullptr, nullptr}, {"metro", nullptr, nullptr}, {"switch", nullptr, nullptr},
    {"line", nullptr, nullptr}, {"timer", nullptr, nullptr}, {"seq", nullptr, nullptr},
    {"table", nullptr, nullptr}, {"sel", nullptr, nullptr}, {"select", nullptr, nullptr},
    {"selected", nullptr, nullptr}, {">", nullptr, nullptr}, {">=", nullptr, nullptr},
    {"<", nullptr, nullptr}, {"<=", nullptr, nullptr}, {"==", nullptr, nullptr},
    {"!=", nullptr, nullptr}, {"&", nullptr, nullptr}, {"|", nullptr, nullptr},
    {"&&", nullptr, nullptr}, {"||", nullptr, nullptr}, {"%", nullptr, nullptr},
    {"<<", nullptr, nullptr}, {">>", nullptr, nullptr}, {"pipe", nullptr, nullptr},
    {"makenote", nullptr, nullptr}, {"stripnote", nullptr, nullptr}, {"pgmin", nullptr, nullptr},
    {"pgmout", nullptr, nullptr}, {"touchin", nullptr, nullptr}, {"touchout", nullptr, nullptr},
    {"bendin", nullptr, nullptr}, {"bendout", nullptr, nullptr}, {"ctlin", nullptr, nullptr},
    {"ctlout", nullptr, nullptr}, {"polyin", nullptr, nullptr}, {"polyout", nullptr, nullptr},
    {"notein", nullptr, nullptr}, {"noteout", nullptr, nullptr}, {"midiin", nullptr, nullptr},
    {"midiout", nullptr, nullptr}, {"tcin", nullptr, nullptr}, {"sysexin", nullptr, nullptr},
    {"pack", nullptr, nullptr}, {"unpack", nullptr, nullptr}, {"swap", nullptr, nullptr},
    {"fswap", nullptr, nullptr}, {"change", nullptr, nullptr}, {"midiparse", nullptr, nullptr},
    {"midiformat", nullptr, nullptr}, {"key", nullptr, nullptr}, {"keyup", nullptr, nullptr},
    {"send", nullptr, nullptr}, {"put", nullptr, nullptr}, {"s", nullptr, nullptr},
    {"receive", nullptr, nullptr}, {"r", nullptr, nullptr}, {"value", nullptr, nullptr},
    {"v", nullptr, nullptr}, {"through", nullptr, nullptr}, {"vtable", nullptr, nullptr},
    {"follow", nullptr, nullptr}, {"del", nullptr, nullptr}, {"tabwind", nullptr, nullptr},
    {"sustain", nullptr, nullptr}, {"expr", nullptr, nullptr}, {"bag", nullptr, nullptr},
    {"trigger", nullptr, nullptr}, {"t", nullptr, nullptr}, {"i", nullptr, nullptr},
    {"p", nullptr, nullptr}, {"rtin", nullptr, nullptr}, {"INT", nullptr, nullptr},
    {"FLOAT", nullptr, nullptr}, {"lib", nullptr, nullptr}, {"if", nullptr, nullptr},
    {"multi", nullptr, nullptr}, {"then", nullptr, nullptr}, {"else", nullptr, nullptr},
    {"out2", nullptr, nullptr}, {"counter", nullptr, nullptr}, {"Counter", nullptr, nullptr},
    {"grab", nullptr, nullptr}, {"pcontrol", nullptr, nullptr}, {"thispatcher", nullptr, nullptr},
    {"bogus", nullptr, nullptr}, {"proxy", nullptr, nullptr}, {"port", nullptr, nullptr},
    {"sprite", nullptr, nullptr}, {"sxformat", nullptr, nullptr}, {"bog", nullptr, nullptr},
    {"setclock", nullptr, nullptr}, {"_clox", nullptr, nullptr}, {"comlet", nullptr, nullptr},
    {"bang", nullptr, nullptr}, {"symbol", nullptr, nullptr}, {"list", nullptr, nullptr},
    {"anything", nullptr, nullptr}, {"hook", nullptr, nullptr}, {"fasten", nullptr, nullptr},
    {"connect", nullptr, nullptr}, {"checkin", nullptr, nullptr}, {"clear", nullptr, nullptr},
    {"clr", nullptr, nullptr}, {"clearall", nullptr, nullptr}, {"print", nullptr, nullptr},
    {"qelem", nullptr, nullptr}, {"color", nullptr, nullptr}, {"colorchanged", nullptr, nullptr},
    {"wcolor", nullptr, nullptr}, {"install", nullptr, nullptr}, {"set", nullptr, nullptr},
    {"locate", nullptr, nullptr}, {"goto", nullptr, nullptr}, {"start", nullptr, nullptr},
    {"stop", nullptr, nullptr}, {"record", nullptr, nullptr}, {"save", nullptr, nullptr},
    {"tick", nullptr, nullptr}, {"append", nullptr, nullptr}, {"prepend", nullptr, nullptr},
    {"restore", nullptr, nullptr}, {"psave", nullptr, nullptr}, {"front", nullptr, nullptr},
    {"window", nullptr, nullptr}, {"frontcoll", nullptr, nullptr}, {"setport", nullptr, nullptr},
    {"dblclick", nullptr, nullptr}, {"end", nullptr, nullptr}, {"prestore", nullptr, nullptr},
    {"store", nullptr, nullptr}, {"read", nullptr, nullptr}, {"write", nullptr, nullptr},
    {"writeas", nullptr, nullptr}, {"eval", nullptr, nullptr}, {"flush", nullptr, nullptr},
    {"inv", nullptr, nullptr}, {"res", nullptr, nullptr}, {"quantile", nullptr, nullptr},
    {"writeold", nullptr, nullptr}, {"debug", nullptr, nullptr}, {"border", nullptr, nullptr},
    {"next", nullptr, nullptr}, {"prev", nullptr, nullptr}, {"size", nullptr, nullptr},
    {"range", nullptr, nullptr}, {"imbed", nullptr, nullptr}, {"embed", nullptr, nullptr},
    {"undo", nullptr, nullptr}, {"undoitem", nullptr, nullptr}, {"zero", nullptr, nullptr},
    {"const", nullptr, nullptr}, {"pop", nullptr, nullptr}, {"length", nullptr, nullptr},
    {"getbits", nullptr, nullptr}, {"setbits", nullptr, nullptr}, {"get", nullptr, nullptr},
    {"getwho", nullptr, nullptr}, {"load", nullptr, nullptr}, {"normal", nullptr, nullptr},
    {"shroud", nullptr, nullptr}, {"checksum", nullptr, nullptr}, {"ext", nullptr, nullptr},
    {"reset", nullptr, nullptr}, {"reduce", nullptr, nullptr}, {"loadbang", nullptr, nullptr},
    {"active", nullptr, nullptr}, {"commit", nullptr, nullptr}, {"telnet", nullptr, nullptr},
    {"offscreen", nullptr, nullptr}, {"mode", nullptr, nullptr}, {"nth", nullptr, nullptr},
    {"refer", nullptr, nullptr}, {"up", nullptr, nullptr}, {"down", nullptr, nullptr},
    {"updown", nullptr, nullptr}, {"min", nullptr, nullptr}, {"cancel", nullptr, nullptr},
    {"channel", nullptr, nullptr}, {"and", nullptr, nullptr}, {"jump", nullptr, nullptr},
    {"free", nullptr, nullptr}, {"remote", nullptr, nullptr}, {"retype", nullptr, nullptr},
    {"preempt", nullptr, nullptr}, {"help", nullptr, nullptr}, {"assist", nullptr, nullptr},
    {"click", nullptr, nullptr}, {"mouseup", nullptr, nullptr}, {"update", nullptr, nullptr},
    {"paste", nullptr, nullptr}, {"dup", nullptr, nullptr}, {"wsize", nullptr, nullptr},
    {"oksize", nullptr, nullptr}, {"idle", nullptr, nullptr}, {"close", nullptr, nullptr},
    {"wclose", nullptr, nullptr}, {"pclose", nullptr, nullptr}, {"activate", nullptr, nullptr},
    {"dialog", nullptr, nullptr}, {"scroll", nullptr, nullptr}, {"invis", nullptr, nullptr},
    {"vis", nullptr, nullptr}, {"boxvis", nullptr, nullptr}, {"offset", nullptr, nullptr},
    {"chkmenu", nullptr, nullptr}, {"saveto", nullptr, nullptr}, {"savecoll", nullptr, nullptr},
    {"filename", nullptr, nullptr}, {"font", nullptr, nullptr}, {"bfont", nullptr, nullptr},
    {"bsize", nullptr, nullptr}, {"btext", nullptr, nullptr}, {"bclick", nullptr, nullptr},
    {"pupdate", nullptr, nullptr}, {"eachdo", nullptr, nullptr}, {"edit", nullptr, nullptr},
    {"fixwidth", nullptr, nullptr}, {"lineup", nullptr, nullptr}, {"hide", nullptr, nullptr},
    {"show", nullptr, nullptr}, {"lock", nullptr, nullptr}, {"rock", nullptr, nullptr},
    {"dock", nullptr, nullptr}, {"setdiv", nullptr, nullptr}, {"open", nullptr, nullptr},
    {"folder", nullptr, nullptr}, {"include", nullptr, nullptr}, {"hidden", nullptr, nullptr},
    {"flags", nullptr, nullptr}, {"info", nullptr, nullptr}, {"enable", nullptr, nullptr},
    {"setrock", nullptr, nullptr}, {"names", nullptr, nullptr}, {"selectall", nullptr, nullptr},
    {"edclose", nullptr, nullptr}, {"edeval", nullptr, nullptr}, {"edsave", nullptr, nullptr},
    {"text", nullptr, nullptr}, {"user", nullptr, nullptr}, {"enter", nullptr, nullptr},
    {"closebang", nullptr, nullptr}, {"find", nullptr, nullptr}, {"repo", nullptr, nullptr},
    {"controller", nullptr, nullptr}, {"okclose", nullptr, nullptr}, {"otclick", nullptr, nullptr},
    {"clean", nullptr, nullptr}, {"dispose", nullptr, nullptr}, {"textport", nullptr, nullptr},
    {"hit", nullptr, nullptr}, {"unset", nullptr, nullptr}, {"zoom", nullptr, nullptr},
    {"frame", nullptr, nullptr}, {"exec", nullptr, nullptr}, {"pwrite", nullptr, nullptr},
    {"search", nullptr, nullptr}, {"mute", nullptr, nullptr}, {"unmute", nullptr, nullptr},
    {"menubar", nullptr, nullptr}, {"overdrive", nullptr, nullptr}, {"resume", nullptr, nullptr},
    {"fixwind", nullptr, nullptr}, {"menutitle", nullptr, nullptr}, {"item", nullptr, nullptr},
    {"checkitem", nullptr, nullptr}, {"markitem", nullptr, nullptr},
    {"enableitem", nullptr, nullptr}, {"apple", nullptr, nullptr}, {"saveas", nullptr, nullptr},
    {"file", nullptr, nullptr}, {"pname", nullptr, nullptr}, {"newitem", nullptr, nullptr},
    {"closeitem", nullptr, nullptr}, {"#Palette", nullptr, nullptr},
    {"subscribe", nullptr, nullptr}, {"egetfn", nullptr, nullptr}, {"linkThing", nullptr, nullptr},
    {"timeline", nullptr, nullptr}, {"timelineTrack", nullptr, nullptr},
    {"event", nullptr, nullptr}, {"marker", nullptr, nullptr}, {"messenger", nullptr, nullptr},
    {"eventStart", nullptr, nullptr}, {"eventEnd", nullptr, nullptr}, {"inumber", nullptr, nullptr},
    {"fnumber", nullptr, nullptr}, {"#TR", nullptr, nullptr}, {"#TL", nullptr, nullptr},
    {"#TA", nullptr, nullptr}, {"timein", nullptr, nullptr}, {"timeout", nullptr, nullptr},
    {"ignoreclick", nullptr, nullptr}, {"respondtoclick", nullptr, nullptr},
    {"noclick", nullptr, nullptr}, {"notitle", nullptr, nullptr}, {"title", nullptr, nullptr},
    {"in1", nullptr, nullptr}, {"in2", nullptr, nullptr}, {"in3", nullptr, nullptr},
    {"in4", nullptr, nullptr}, {"in5", nullptr, nullptr}, {"in6", nullptr, nullptr},
    {"in7", nullptr, nullptr}, {"in8", nullptr, nullptr}, {"in9", nullptr, nullptr},
    {"ft1", nullptr, nullptr}, {"ft2", nullptr, nullptr}, {"ft3", nullptr, nullptr},
    {"ft4", nullptr, nullptr}, {"ft5", nullptr, nullptr}, {"ft6", nullptr, nullptr},
    {"ft7", nullptr, nullptr}, {"ft8", nullptr, nullptr}, {"ft9", nullptr, nullptr},
    {"sm1", nullptr, nullptr}, {"sm2", nullptr, nullptr}, {"sm3", nullptr, nullptr},
    {"sm4", nullptr, nullptr}, {"sm5", nullptr, nullptr}, {"sm6", nullptr, nullptr},
    {"sm7", nullptr, nullptr}, {"sm8", nullptr, nullptr}, {"sm9", nullptr, nullptr},
    {"zombie", nullptr, nullptr}, {"binop1", nullptr, nullptr}, {"binop2", nullptr, nullptr},
    {"shift", nullptr, nullptr}, {"logic", nullptr, nullptr}, {"v2", nullptr, nullptr},
    {"v3", nullptr, nullptr}, {"iaccum", nullptr, nullptr}, {"faccum", nullptr, nullptr},
    {"abs", nullptr, nullptr}, {"cut", nullptr, nullptr}, {"copy", nullptr, nullptr},
    {"accum", nullptr, nullptr}, {"dump", nullptr, nullptr}, {"obj", nullptr, nullptr},
    {"matrix", nullptr, nullptr}, {"poly", nullptr, nullptr}, {"messfilt", nullptr, nullptr},
    {"strip", nullptr, nullptr}, {"route", nullptr, nullptr}, {"defer", nullptr, nullptr},
    {"schedule", nullptr, nullptr}, {"modem", nullptr, nullptr}, {"printer", nullptr, nullptr},
    {"clock", nullptr, nullptr}, {"patchoutlet", nullptr, nullptr}, {"post", nullptr, nullptr},
    {"graphic", nullptr, nullptr}, {"link", nullptr, nullptr}, {"unlink", nullptr, nullptr},
    {"blkcopy", nullptr, nullptr}, {"myfiles", nullptr, nullptr}, {"finder", nullptr, nullptr},
    {"patchline", nullptr, nullptr}, {"fix", nullptr, nullptr}, {"fixfix", nullptr, nullptr},
    {"dll", nullptr, nullptr}, {"binbuf", nullptr, nullptr}, {"patchinlet", nullptr, nullptr},
    {"toolfile", nullptr, nullptr}, {"linknote", nullptr, nullptr}, {"bfront", nullptr, nullptr},
    {"back", nullptr, nullptr}, {"quit", nullptr, nullptr}, {"userconnect", nullptr, nullptr},
    {"signal", nullptr, nullptr}, {"drawline", nullptr, nullptr}, {"opened", nullptr, nullptr},
    {"bidle", nullptr, nullptr}, {"thisobject", nullptr, nullptr}, {"mult", nullptr, nullptr},
    {"subpatcher", nullptr, nullptr}, {"error", nullptr, nullptr}, {"disconnect", nullptr, nullptr},
    {"move", nullptr, nullptr}, {"script", nullptr, nullptr}, {"delete", nullptr, nullptr},
    {"showbg", nullptr, nullptr}, {"showfg", nullptr, nullptr}, {"includebg", nullptr, nullptr},
    {"excludebg", nullptr, nullptr}, {"lockbg", nullptr, nullptr}, {"background", nullptr, nullptr},
    {"contextmenu", nullptr, nullptr}, {"lcolor", nullptr, nullptr}, {"origin", nullptr, nullptr},
    {"setorigin", nullptr, nullptr}, {"restoreorigin", nullptr, nullptr},
    {"patcherfile", nullptr, nullptr}, {"setbglock", nullptr, nullptr},
    {"clipregion", nullptr, nullptr}, {"class", nullptr, nullptr}, {"objectname", nullptr, nullptr},
    {"sendbox", nullptr, nullptr}, {"rebind", nullptr, nullptr}, {"wobjectname", nullptr, nullptr},
    {"showconnections", nullptr, nullptr}, {"bcut", nullptr, nullptr}, {"bclr", nullptr, nullptr},
    {"bcopy", nullptr, nullptr}, {"bpaste", nullptr, nullptr}, {"bpastepic", nullptr, nullptr},
    {"bundo", nullptr, nullptr}, {"bselected", nullptr, nullptr}, {"findwindow", nullptr, nullptr},
    {"freplace", nullptr, nullptr}, {"pstate", nullptr, nullptr}, {"boxclip", nullptr, nullptr},
    {"frgb", nullptr, nullptr}, {"brgb", nullptr, nullptr}, {"bhilite", nullptr, nullptr},
    {"onecopy", nullptr, nullptr}, {"connectcolor", nullptr, nullptr},
    {"sendtoback", nullptr, nullptr}, {"bringtofront", nullptr, nullptr},
    {"rawtitle", nullptr, nullptr}, {"global", nullptr, nullptr}, {"showpalette", nullptr, nullptr},
    {"rgb2", nullptr, nullptr}, {"rgb3", nullptr, nullptr}, {"com", nullptr, nullptr},
    {"offsetfrom", nullptr, nullptr}, {"pastereplace", nullptr, nullptr},
    {"pvar", nullptr, nullptr}, {"modulo", nullptr, nullptr}, {"save2", nullptr, nullptr},
    {"setfont", nullptr, nullptr}, {"macintosh", nullptr, nullptr}, {"windows", nullptr, nullptr},
    {"cursor", nullptr, nullptr}, {"widle", nullptr, nullptr}, {"showimages", nullptr, nullptr},
    {"wobjectimage", nullptr, nullptr}, {"objectimage", nullptr, nullptr},
    {"imagefilename", nullptr, nullptr}, {"imagesettings", nullptr, nullptr},
    {"redoitem", nullptr, nullptr}, {"redo", nullptr, nullptr}, {"getimage", nullptr, nullptr},
    {"setimage", nullptr, nullptr}, {"bfixwidth", nullptr, nullptr}, {"input1", nullptr, nullptr},
    {"input2", nullptr, nullptr}, {"bidleout", nullptr, nullptr}, {"cursorout", nullptr, nullptr},
    {"encapsulate", nullptr, nullptr}, {"deencapsulate", nullptr, nullptr},
    {"linecount", nullptr, nullptr}, {"poly~", nullptr, nullptr},
    {"parentpatcher", nullptr, nullptr}, {"inletinfo", nullptr, nullptr},
    {"monitor", nullptr, nullptr}, {"plus", nullptr, nullptr}, {"minus", nullptr, nullptr},
    {"times", nullptr, nullptr}, {"div", nullptr, nullptr}, {"greaterthan", nullptr, nullptr},
    {"greaterthaneq", nullptr, nullptr}, {"lessthan", nullptr, nullptr},
    {"lessthaneq", nullptr, nullptr}, {"equals", nullptr, nullptr}, {"notequals", nullptr, nullptr},
    {"bitand", nullptr, nullptr}, {"bitor", nullptr, nullptr}, {"logand", nullptr, nullptr},
    {"logor", nullptr, nullptr}, {"shiftleft", nullptr, nullptr}, {"shiftright", nullptr, nullptr},
    {"a", nullptr, nullptr}, {"b", nullptr, nullptr}, {"c", nullptr, nullptr},
    {"d", nullptr, nullptr}, {"e", nullptr, nullptr}, {"f", nullptr, nullptr},
    {"", nullptr, nullptr},
};
// clang-format on

// The selector globals. They are constant-initialised so that they are valid
// even before start-up; symbols_init points them at their records again.
symbol *ps_int = &g_static_symbols[45];
// The number is a zero-based position in g_static_symbols and must match the name counted there.
// Down to index 317 each row of the table holds three entries, so a position there is row * 3 +
// column: "bang" opens row 49, counting from 0, and 49 * 3 = 147. One name added at the front of
// the table would shift the rest by one, leaving "comlet", now 146, at 147, so the numbers have to
// be recounted whenever the table grows in the middle.
symbol *ps_bang = &g_static_symbols[147];
symbol *ps_float = &g_static_symbols[46];
// The address of an array element at a constant index is a constant expression, so no code runs to
// set these pointers. A constructor of a static object elsewhere can already use ps_list;
// initialising it from gensym("list") instead would make its value depend on the order in which
// source files are initialised.
symbol *ps_list = &g_static_symbols[149];
// The position 164 is written here and again in symbols_init, which overwrites this value when the
// table is made. Both must change together, or the global would name one record before the first
// gensym and another after it.
symbol *ps_set = &g_static_symbols[164];
// From index 318 on some rows hold two entries, so row * 3 no longer gives the position and these
// have to be counted. "in1" to "in9" stand in one unbroken run at 350 to 358, which puts "in"
// followed by k at 349 + k: "in2" is 351.
symbol *ps_in1 = &g_static_symbols[350];
symbol *ps_in2 = &g_static_symbols[351];
// The "ft" run starts right after "in9", at 359 to 367, so "ft" followed by k is at 358 + k. A
// name added to the "in" run would move this whole run as well.
symbol *ps_ft1 = &g_static_symbols[359];
symbol *ps_ft2 = &g_static_symbols[360];
// Third entry of row 79: 79 * 3 + 2 = 239. "click" opens the next row at 240.
symbol *ps_assist = &g_static_symbols[239];
// "bang", "symbol", "list" and "anything" are neighbours at 147 to 150, though their globals are
// declared in another order; the order of the declarations says nothing about the positions.
symbol *ps_anything = &g_static_symbols[150];
symbol *ps_dblclick = &g_static_symbols[180];
// This is the same record that gensym("click") returns, not a copy, so its s_thing is shared by
// everything that reaches the symbol by name or through this global.
symbol *ps_click = &g_static_symbols[240];
symbol *ps_enable = &g_static_symbols[284];
// Not the entry after "click": "mouseup" lies between them at 241.
symbol *ps_update = &g_static_symbols[242];
symbol *ps_symbol = &g_static_symbols[148];
// The highest position written as a number among the selector globals; a name inserted anywhere
// before it shifts at least this one. A new name placed after "f" and before the last record moves
// none of the numbered positions in this file, and only the count has to grow with it.
symbol *ps_monitor = &g_static_symbols[508];
// Reached from the end of the table, so it follows the count and needs no recounting when names
// are added. It stays right only while this record is kept last and the count equals the number of
// entries.
symbol *ps_ = &g_static_symbols[TYX_STATIC_SYMBOL_COUNT - 1];
// Unlike the selector globals, these start as null and are filled by symbols_static_setportnames
// while the table is made. Code that reads them must run after mess_init or a gensym that returned
// a symbol.
symbol *ps_portname[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// make_table calls this after trying to allocate its blocks and before it builds the index,
// whether or not the allocations succeeded; it needs no memory and no lookup, so the selectors
// hold even when gensym can only give null. It must not look the names up with gensym: that would
// enter the once-only gate of make_table again from inside it. The values equal the initialisers
// above, so running it a second time changes nothing.
extern "C" void symbols_init(void)
{
    // make_table then enters this same record in the index, which is why gensym("int") gives a
    // pointer equal to ps_int. Its hash from h = 1 runs 106 * 105 = 11130, 11240 * 110 = 1236400,
    // 1236516 * 116 = 143435856; modulo the 1973 slots that is 729, where the search begins,
    // moving on one slot at a time past other names.
    ps_int = &g_static_symbols[45];       // "int"
    ps_bang = &g_static_symbols[147];     // "bang"
    ps_float = &g_static_symbols[46];     // "float"
    ps_list = &g_static_symbols[149];     // "list"
    // symbols_putback clears the s_thing of the record but leaves this pointer alone, so the
    // selectors need no new set-up after a restart; what was bound to them does.
    ps_set = &g_static_symbols[164];      // "set"
    ps_in1 = &g_static_symbols[350];      // "in1"
    ps_in2 = &g_static_symbols[351];      // "in2"
    ps_ft1 = &g_static_symbols[359];      // "ft1"
    ps_ft2 = &g_static_symbols[360];      // "ft2"
    // The index holds pointers to these records and steps from slot to slot, so their s_next stays
    // null; that link is used for run-time records in the buckets, and insert never chains a
    // predefined one.
    ps_assist = &g_static_symbols[239];   // "assist"
    ps_anything = &g_static_symbols[150]; // "anything"
    ps_dblclick = &g_static_symbols[180]; // "dblclick"
    // gensym searches the index before the buckets, so a predefined name does not get a second,
    // run-time record. That lets a message's selector be tested against ps_click by pointer,
    // without comparing text.
    ps_click = &g_static_symbols[240];    // "click"
    ps_enable = &g_static_symbols[284];   // "enable"
    ps_update = &g_static_symbols[242];   // "update"
    ps_symbol = &g_static_symbols[148];   // "symbol"
    ps_monitor = &g_static_symbols[508];  // "monitor"
    // The same count-based position as in the initialiser, so neither place has to be edited when
    // the table grows.
    ps_ = &g_static_symbols[TYX_STATIC_SYMBOL_COUNT - 1];
}

// Called by make_table as its last step before it sets s_ready, and only when both the index and
// the buckets could be allocated; otherwise the port names stay null and gensym gives null too.
// Because s_ready is stored with release order after these writes, a thread whose gensym call has
// seen it set also sees the six pointers.
void symbols_static_setportnames()
{
    // Slot i holds the letter i places after "a", at table position 525 + i. These are the records
    // that gensym finds: "a" hashes to (1 + 97) * 97 = 9506, and 9506 % 1973 = 1614 is the index
    // slot where its search starts.
    ps_portname[0] = &g_static_symbols[525]; // "a"
    ps_portname[1] = &g_static_symbols[526]; // "b"
    ps_portname[2] = &g_static_symbols[527]; // "c"
    ps_portname[3] = &g_static_symbols[528]; // "d"
    ps_portname[4] = &g_static_symbols[529]; // "e"
    // 525 + 5, the last of the six slots; a seventh name would need a larger array here and in the
    // header. The letters must stay together and in order in the table, since a port's number is
    // its place in this array.
    ps_portname[5] = &g_static_symbols[530]; // "f"
}
