// The names of the common symbols table, in their fixed order. Entry k
// (counting from 1) is kCommonSymbolNames[k - 1]. Never reorder: plug-ins
// read the table by position.
#include "kernel/symbols/commonsyms_names.h"

// A table laid out by hand.
// clang-format off
const char *const kCommonSymbolNames[TYX_COMMON_SYMBOLS_COUNT] = {
    // 1
    "_preset", "abbrev", "abbrev_rowcomponent", "abbrev_setvalue", "acceptsdrag",
    "acceptsdrag_locked", "acceptsdrag_unlocked", "action", "action_rowcomponent",
    "action_setvalue",
    // 11
    "activate", "active", "activetab", "activetabname", "activewindow", "adapt", "add", "addattr",
    "addattr_enable", "addclient",
    // 21
    "addfolder", "addfolderandsave", "addquerydict", "addquerydictfromfile", "addslot",
    "addtopresentation", "addwiretap", "adornments", "alias", "alignboxes",
    // 31
    "alignconnections", "alignlines", "all", "allkinds", "allowmod", "alpha", "annotation",
    "annotation_name", "anydate", "anykind",
    // 41
    "anything", "append", "append_sql", "appendatoms", "appendtodictionary", "apply",
    "applyboxprototype", "applydeep", "applydeepif", "applyif",
    // 51
    "args", "argument", "arguments", "argv", "ascending", "aspect", "assist", "assoc", "atbclick",
    "atom",
    // 61
    "atomarray", "attach", "attr_filter_clip", "attr_get", "attr_getnames", "attr_gettarget",
    "attr_modified", "attr_offset_array", "attr_renamed", "attr_setdisabled",
    // 71
    "attr_setinvisible", "attribute", "attributes", "attrname", "audiofile", "audioplugin",
    "author", "autocompletion", "autocompletion_query", "autofixwidth",
    // 81
    "autoheightchanged", "autoscroll", "back", "background", "bang", "bbu", "bclear", "bcopy",
    "bcut", "begineditbox",
    // 91
    "beginswith", "beginswithorcontains", "bfixwidth", "bfont", "bgcolor", "bgcount", "bghidden",
    "bglocked", "bgmode", "blue",
    // 101
    "bogus", "bold", "border", "borderchanged", "bottom_inset", "boundingbox", "bounds", "box",
    "box1", "box2",
    // 111
    "boxalpha", "boxanimatetime", "boxcomponent", "boxcontextitems", "boxcontextmenu", "boxes",
    "boxlayer", "boxnotify", "boxscreenrectchanged", "bpaste",
    // 121
    "bpastepic", "bpatcher", "bpatcher_holder", "bpm", "<default>", "<none>", "break", "bredo",
    "brgba", "bringforward",
    // 131
    "bringtofront", "bubblesize", "build", "buildcolumns", "bundo", "button", "q81object",
    "canback", "cancopychanged", "candropfiles",
    // 141
    "canforward", "canhilite", "canmovebackward", "canmoveforward", "canpastechanged", "canremove",
    "cansave", "canschedule", "canselectchanged", "canvastoscreen",
    // 151
    "caption", "catcolors", "category", "category_first", "cell", "cell_clue", "cellclue",
    "cellenabled", "cellschanged", "char",
    // 161
    ",", "-", ";", " ", "charset_converter", "checkbox", "choose", "chord", "chuck", "chuckindex",
    // 171
    "class", "class_kro_attribute", "class_kro_matrix", "class_kro_namespace", "classname",
    "classsym", "clear", "clearactions", "clearcolumns", "clearitem",
    // 181
    "clearslots", "click", "clickaction", "clientcontext", "clipboard", "clipping", "clock",
    "close", "closebang", "clue_cell",
    // 191
    "clue_header", "clueclass", "cluelookupattr", "cluename", "clues", "colhead", "coll",
    "collectfiles", "collective", "color",
    // 201
    "colorvalue", "columnadded", "columnclue", "columndeleted", "columnheaderclue",
    "columnminmaxchanged", "columnnamechanged", "columns", "columnwidthchanged", "com",
    // 211
    "command", "command_enable", "commandgroup", "commands", "comment", "comparison", "comparisons",
    "completeconnection", "connect", "connectcolor",
    // 221
    "containersizechange", "contains", "contextmenu", "contextualpaste", "controller", "convert",
    "copy", "copyatoms", "copyjundo", "coremidi",
    // 231
    "count", "create_backup", "createbpatcher", "createsubpatcher", "current", "cut", "data",
    "date_created", "date_lastaccessed", "date_modified",
    // 241
    "days", "dblclick", "debugwindow_show", "decorator", "default", "default_fontface",
    "default_fontname", "default_fontsize", "default_matrixplcolor", "default_plcolor",
    // 251
    "default_query", "default_sigplcolor", "defaultcommand", "defaultfocusbox", "defaultname",
    "defaultquery", "defaults", "defaultvaluechanged", "definearg", "defineargument",
    // 261
    "definecomparison", "definefield", "definefolder", "definequantifier", "definequery",
    "defineslot", "definesort", "defrect", "delete", "delete",
    // 271
    "deletemetadata", "deletequery", "depthbuffer", "descending", "description", "dest_closing",
    "destination", "destrect", "destroy", "detach",
    // 281
    "devicerects", "dictionary", "digest", "dim", "dimlink", "dirty", "disabled", "disablewiretap",
    "disconnect", "do_get_shared_context",
    // 291
    "document", "docwindow_docrect", "docwindow_refrect", "docwindow_searchrect",
    "docwindow_tocrect", "docwindow_tutrect", "domain", "done", "donewobj", "dontsave",
    // 301
    "doublebuffer", "doubleclick", "doubleclickaction", "doubleclicked", "down", "downcaption",
    "downicon", "drag", "dragactive", "dragdrop",
    // 311
    "dragenter", "dragexit", "draggablechanged", "dragmove", "dragrole", "dragtarget",
    "drawfirstin", "drawinlast", "drawsresizer", "dropaction",
    // 321
    "dropaction_addapplyprototype", "dropaction_addconnectedmessage", "dropaction_addcustom",
    "dropaction_addcustom_extended", "dropaction_addobjectcreation",
    "dropaction_addopeninnewwindow", "dropaction_addprototypeobjectcreation", "dropfiles",
    "droprole", "droprole_locked",
    // 331
    "droprole_unlocked", "dsp", "dump", "dumpboxes", "dumpout", "duplicate", "edit",
    "edit_framecolor", "editactive", "editbox",
    // 341
    "editcell", "editing_bgcolor", "editmetadata", "editonclick", "editor", "elements", "embed",
    "emptytext", "enable", "enable_rowcomponent",
    // 351
    "enable_setvalue", "enablehscroll", "enabler", "enablevscroll", "enddrag", "endmoveboxes",
    "endpoint", "endprobe", "endswith", "endtransaction",
    // 361
    "enter", "entertext", "enum", "enumindex", "enummsg", "enumtarget", "enumvals", "equalto",
    "error", "eventinterval",
    // 371
    "everything", "excludebg", "exec", "execstring", "execstring_safe", "execute", "executefind",
    "extension", "extra", "ezquery",
    // 381
    "fadetinge", "fgcolor", "fghidden", "field", "fieldnamebyindex", "fields", "file", "filefolder",
    "fileformat", "filename",
    // 391
    "filepath", "filetypemessage", "fileusage", "filter", "filterget", "filterset", "find",
    "find_enableselectall", "findall", "finddoneclicked",
    // 401
    "findfirst", "findmaster", "findnextclicked", "findprevclicked", "findreturnkeypressed",
    "findselectallclicked", "findsize", "findtextchanged", "first", "firstline",
    // 411
    "firstobject", "firstview", "five", "fixed", "fixwidth", "flags", "flat", "float", "float32",
    "float64",
    // 421
    "floating", "flonum", "flush", "focusgained", "focuslost", "focusonvis", "fold", "folder",
    "folderdropped", "folderpath",
    // 431
    "font", "fontchanged", "fontface", "fontfixwidth", "fontinfochanged", "fontname",
    "fontnamechanged", "fontpanel_isclientwindow", "fontpanelfontcolor", "fontpanelfontface",
    // 441
    "fontpanelfontname", "fontpanelfontsize", "fontsize", "fontsizechanged", "fonttarget",
    "forbidclose", "forward", "four", "fpic", "free",
    // 451
    "freebang", "freekeys", "freepatcherview", "frgb", "frgba", "fromdictionary", "fromgworld",
    "frommatrix", "frommatrix_trunc", "front",
    // 461
    "frozen", "frozen_box_attributes", "frozen_object_attributes", "frozen_pendingattrs",
    "frozen_text", "fsaa", "fullname", "fullscreen", "funall", "function",
    // 471
    "g_inout_binlet", "g_tyx_newest", "g_tyx_newest_box", "gb", "genframe", "get", "get_kro_ob",
    "getargumentlabel", "getassoc", "getatoms",
    // 481
    "getattrtext", "getbounds", "getboxlayer", "getcaptioninfo", "getcellcolor",
    "getcelldescription", "getcelleditable", "getcellfiletypes", "getcellicon",
    "getcellindentlevel",
    // 491
    "getcellmenu", "getcelltext", "getcelltextlength", "getcellunits", "getcellunitsyms",
    "getcellvalue", "getcolumnnames", "getcomparisonlabel", "getcomponent", "getcontainedcomponent",
    // 501
    "getdata", "getdefaultfocuscomponent", "getdefext", "getdeftype", "getdrawparams", "getdst",
    "getfieldlabel", "getfindtext", "getflags", "getfolderpath",
    // 511
    "getfonttarget", "getfontview", "getformat", "gethintdelay", "getholder", "getimage",
    "getindex", "getinfo", "getinports", "getinput",
    // 521
    "getinputlist", "getioproc", "getkeys", "getlastinsertid", "getlayoutinfo", "getlogical",
    "getmatrix", "getmethod", "getname", "getnamed",
    // 531
    "getnamedbox", "getnextrecord", "getnthview", "getobject", "getoffset", "getoutports",
    "getoutput", "getoutputlist", "getprobevalue", "getptr",
    // 541
    "getptr_forview", "getquantifierlabel", "getquery", "getquerydict", "getquerynames",
    "getquerytype", "getrect", "getrowcolor", "getrowobject", "getselected",
    // 551
    "getsize", "getsort", "getspecial", "getsrc", "getstackbase", "getsyswind", "gettextptr",
    "gettitle", "gettype", "gettypelist",
    // 561
    "getunitstext", "getunitsyms", "getvalueof", "getvisiblecanvasrect", "getwind", "getwindowrect",
    "line_loop", "line_strip", "lines", "points",
    // 571
    "polygon", "quad_grid", "quad_strip", "quads", "tri_fan", "tri_grid", "tri_strip", "triangles",
    "global", "globalpatchername",
    // 581
    "go", "grabfocus", "greaterthan", "green", "grid", "gridonopen", "gridsize", "gridsnap",
    "gridsnaponopen", "group",
    // 591
    "grow", "growboth", "growy", "hasclose", "hasdatatype", "hasgrow", "hashorizscroll",
    "hashtab_entry_free", "hashtab_entry_new", "hashtab_free",
    // 601
    "hasmenu", "hasminimize", "hastitlebar", "hasvertscroll", "haszoom", "head", "height", "help",
    "helpfile", "helpmenu",
    // 611
    "helpname", "hidden", "hiddenconnect", "hide", "hideablechanged", "hidecaption", "hidewindow",
    "hint", "hint_disabled", "hinttrack",
    // 621
    "history", "history_entry", "hittest", "holderoptions", "hz", "icon", "id", "identifier",
    "ignoreclick", "image",
    // 631
    "imagefile", "imbed", "imprint", "includebg", "index", "info", "init", "inlet", "inletinfo",
    "inletnum",
    // 641
    "inletoutlet", "inletscaleratio", "inputcount", "insert", "insertboxtext", "insert",
    "insertpatcher", "insertsegment", "insetchanged", "insp",
    // 651
    "inspectee", "inspectees", "inspector", "inspector_clueclass", "inspector_color",
    "inspector_customize", "inspector_editor", "inspector_fontattr", "inspector_rect",
    "inspector_tab",
    // 661
    "inspector_tabheight", "inspector_title", "inspector_toolbarid", "inspectorchange",
    "instance_attributes", "instanceattr", "int", "int16", "int24", "int32",
    // 671
    "int8", "interface", "interp", "interp_arg", "interval", "invalidate", "invalidateallboxlayers",
    "invalidateboxlayer", "invalidatetoolbar", "invis",
    // 681
    "invisaction", "invisible", "invlabel", "invmsg", "ioname", "ioproc", "is", "iscolumnvisible",
    "isfile", "isfirstin",
    // 691
    "isfolder", "iso-8859-1", "isproto", "isselectedqueryremovable", "isselectionvalid",
    "issystemquery", "italic", "items", "iterate", "javascript",
    // 701
    "jbogus", "jbox", "jbox_bytecount", "jbox_instances", "jboxattr", "jdrag", "jed", "jgraphics",
    "kro_attr_offset", "kro_attr_offset_array",
    // 711
    "kro_attribute", "kro_gl_texture", "kro_linklist", "kro_matrix", "kro_mop", "kro_namespace",
    "jpatcher", "jpatcher_bytecount", "jpatcher_instances", "jpatchercontroller",
    // 721
    "jpatcherholder", "jpatchline", "jpg", "jsave", "JSON", "jsonreader", "jsonwriter", "juibogus",
    "juiobject", "jundo_command",
    // 731
    "jundo_commandgroup", "jweb_history", "jwind", "kb", "key", "key_backslash", "key_backspace",
    "key_clear", "key_delete", "key_downarrow",
    // 741
    "key_end", "key_enter", "key_esc", "key_grave", "key_helpkey", "key_home", "key_insert",
    "key_leftarrow", "key_optionspace", "key_pagedown",
    // 751
    "key_pageup", "key_return", "key_rightarrow", "key_spacebar", "key_tab", "key_tilde",
    "key_uparrow", "key_vertbar", "keyaction", "keyfilter",
    // 761
    "keyfocuschanged", "keymessage", "kind", "kindenum", "kindis", "kindmenu", "label", "labels",
    "last", "last_access",
    // 771
    "lastmessage", "lastmodified", "lastobject", "latency", "lessthan", "linear", "linechanged",
    "linecontextmenu", "linecount", "linenotify",
    // 781
    "lines", "lineup", "list", "list_rowcomponent", "list_setvalue", "listboxprototype",
    "listfiles", "listwindow", "loadbang", "local",
    // 791
    "lock", "locked", "locked_iocolor", "lockeddragscroll", "lockedpatchercontextmenu", "log",
    "long", "lookup", "lookupcommand", "loop",
    // 801
    "macroman", "mainsearchentry", "makearray", "makeview", "margin", "matchdragrole",
    "matchinspectees", "matrix", "matrix_calc", "matrixctrl",
    // 811
    "matrixname", "tyx", "tyx_kro_classex", "tyxapplication", "tyxclass", "tyxdebug", "maxdim",
    "maximize", "tyxmessage", "maxplanecount",
    // 821
    "tyxwindow", "mb", "measuretext", "menu", "menubar", "menus", "menus_runtime", "message",
    "messages", "metadata",
    // 831
    "metadatalist", "metadatawindow", "methodall", "methodindex", "methods", "midpoints", "min",
    "mindim", "minimize", "minplanecount",
    // 841
    "minus", "mode", "modified", "monitor", "months", "mousedoubleclick", "mousedown",
    "mousedownonchar", "mousedrag", "mousedragdelta",
    // 851
    "mouseenter", "mouseleave", "mousemove", "mousescale", "mouseup", "mousewheel", "move",
    "moveboxes", "moved", "moveifoffdisplay",
    // 861
    "movelines", "movesegment", "moviedim", "moviefile", "ms", "ms-ansi", "mulaw", "mult",
    "multiboxcontextmenu", "multilinecontextmenu",
    // 871
    "mute", "name", "name_changed", "name_rowcomponent", "name_setvalue", "name_textcolor",
    "name_textstyle", "name_width", "nameinspector", "nativewindow",
    // 881
    "navkey", "new", "newcopy", "newdefault", "newex", "newfilebrowser", "newfolder", "newlines",
    "newobj", "newobject",
    // 891
    "newobjects", "newpatcherview", "newpatchline", "newquery", "next", "nextline", "nextobject",
    "nextrecord", "nextview", "nfilters",
    // 901
    "No", "noactivate", "nobox", "noclipse", "noclose", "noedit", "noeval", "nofloat",
    "nofontpanel", "nogrow",
    // 911
    "nomad", "nomenu", "nominimize", "none", "nonomad", "normalheight", "normalwidth", "noscroll",
    "not", "notevalues",
    // 921
    "", "notify", "notifyall", "notifyall_delete", "notifyall_new", "notitle", "nozoom", "nth",
    "number", "number_paint",
    // 931
    "number_rowcomponent", "number_setvalue", "numfields", "nummidpoints", "numrecords",
    "numresults", "numrowschanged", "numtabs", "numviews", "numwindowviews",
    // 941
    "ob_sym", "obex_container", "objargs", "object", "object_id", "objectcount", "objectfilename",
    "objectlist", "objectpalette", "objectview_doubleclick",
    // 951
    "objectview_selected", "objptr2index", "objtype", "obtrusiveerror", "offset",
    "offset_rowcomponent", "offset_setvalue", "offsetfrom", "offsetmidpoints", "okclose",
    // 961
    "oksize", "one", "onoff", "opaque", "open", "openassoc", "openfile", "openinpresentation",
    "openquery", "openrect",
    // 971
    "openweb", "optional", "optionsdirty", "order", "order_by", "orderbefore", "orderfront",
    "orientation", "outlet", "outletnum",
    // 981
    "outline", "outmode", "output", "outputcount", "outputmatrix", "outputmode", "overdrive",
    "owner", "ownervis", "p",
    // 991
    "paint", "paintsbackground", "palette_action", "palette_caption", "palette_category",
    "palette_numerical_order", "palette_order", "palette_protocount", "palette_tab_action",
    "parameter_enable",
    // 1001
    "parent", "parentclass", "parentpatcher", "parse", "parsefile", "paste", "pastefileintoobject",
    "pastefrom", "pastereplace", "patcher",
    // 1011
    "patchercomponent", "patchercontextmenu", "patchereditor", "patchername", "patchernotify",
    "patcherview", "patcherview_instances", "patcherview_invis", "patcherview_notify_locked",
    "patcherview_notify_presentation",
    // 1021
    "patcherview_vis", "patching_position", "patching_rect", "patching_size", "patchline", "path",
    "pattrstorage", "pclose", "pending", "pic",
    // 1031
    "pictctrl", "plane", "planecount", "planelink", "plugconfig", "plus", "png", "pointer",
    "popupmenu", "portenable",
    // 1041
    "position", "postname", "#B", "#D", "#N", "#P", "#X", "preferences", "preload", "presentation",
    // 1051
    "presentation_linecount", "presentation_position", "presentation_rect", "presentation_size",
    "preset", "preset_data", "preview", "preview_image", "previewheight", "previewimagedata",
    // 1061
    "prevobject", "print", "priority", "prototype", "prototype_binbuf", "prototypename", "psave",
    "pulsate", "pupdate", "quantifier",
    // 1071
    "quantifier_exists", "quantifiers", "quantize", "queries", "query", "query_selected",
    "querycontroller", "queryid", "querylist", "queryname",
    // 1081
    "querypreview", "querysearch", "quickmap", "quit", "quitting", "radial", "range", "rawfind",
    "rawwindsave", "rawwindsaveas",
    // 1091
    "read", "readonly", "realclass", "rebuilding", "recordbyindex", "recreate_invis",
    "recreate_vis", "rect", "rectangle", "rectangular",
    // 1101
    "red", "redostack", "redraw", "redrawcontents", "reference", "reffile", "refinequery",
    "refresh", "register", "remove",
    // 1111
    "removeattr", "removeattr_enable", "removeboxlayer", "removeclient", "removefrompresentation",
    "removelines", "removeobjects", "removesegment", "removeslot", "removewiretap",
    // 1121
    "rename", "renumberslot", "replace", "replaced_args", "reschedule", "reset", "resize",
    "resizeaction", "resized", "resizelimits",
    // 1131
    "resizenotify", "resolve_name", "resolve_raw", "resort", "resource", "respondtoclick",
    "restore", "restrict_dim", "restrict_planecount", "restrict_type",
    // 1141
    "result", "retain", "revealinfinder", "reverse", "rgb", "rgba", "rolename", "rotate", "rounded",
    "rowcolorchanged",
    // 1151
    "rowcomponent", "rowenabled", "rowhead", "rowheightchanged", "safebang", "safeclear", "samples",
    "save", "save2", "saveas",
    // 1161
    "saveboxprototype", "saved_object_attributes", "savefilepath", "savelasttab", "savequery",
    "saveto", "savewindow", "savingdefault", "scale", "script",
    // 1171
    "scrollanimatetime", "scrolloffset", "scrollorigin", "scrollposition",
    "scrollselectedobjectsintoview", "scrollto", "scrollviewtoshow", "search", "searchterm",
    "searchtext",
    // 1181
    "select", "selectallonedit", "selectbox", "selectcategory", "selectcell", "selectdropped",
    "selected", "selectedboxes", "selectedlines", "selectedrow",
    // 1191
    "selectedrow_contextual", "selfsave", "selmode", "send", "sendbackward", "sendbox",
    "sendboxmsg", "senderclasssym", "sendtoback", "session_usage_count",
    // 1201
    "set", "setall", "setassoc", "setatoms", "setattr", "setboxrect", "setcellunits",
    "setcellvalue", "setcontainedcomponent", "setdata",
    // 1211
    "setdefaults", "setdirty", "seteditboxcaretposition", "seteditboxhighlightedregion",
    "seteditview", "setfilter", "setflags", "setfont", "setglobalcoords", "setinfo",
    // 1221
    "setinfo_ex", "setmethod", "setmidpoint", "setpatcherattr", "setptr", "setrect",
    "setspecialrow", "settext", "setunitsym", "setvalue",
    // 1231
    "setvalueof", "setvaluetext", "setwindowrect", "setwindowsize", "setzorder", "shortcut", "show",
    "showcaption", "showdoc", "showfind",
    // 1241
    "showpreview", "showrecent", "showrow", "showsaveable", "showtarget", "shuffle", "signal",
    "sinceyesterday", "singleinspector", "size",
    // 1251
    "sizeboxes", "slot_definition", "slot_modified", "slots", "smpte", "snaptogrid", "sort",
    "sortablechanged", "sortcolumn", "sortdata",
    // 1261
    "sorted", "sorted_by_column", "source", "spacing", "special", "specialclick", "specialcount",
    "sql", "sql2", "sqlite",
    // 1271
    "sqlite_result", "sqlstring", "sr", "start", "startdrag", "startmoveboxes", "startpoint",
    "startprobe", "starttransaction", "startwindow",
    // 1281
    "state", "sticky_attr", "sticky_method", "stop", "store", "straighten", "straightend",
    "straightstart", "straightthresh", "string",
    // 1291
    "style", "sub", "subpatcher", "surfacebuffer", "svg", "swap", "swatches", "symbol", "sysqelem",
    "t",
    // 1301
    "tab_bgcolor", "table", "tabledata", "tag", "tags", "tapcontroller_show", "tapwindow", "target",
    "template", "tempo",
    // 1311
    "text", "text_commaseparated", "text_large", "text_onesymbol", "textchanged", "textcolor",
    "textfield", "textfile", "textmargins", "textstyle",
    // 1321
    "thismonth", "thisweek", "threadpriority", "threadsafe", "three", "ticks", "time", "timeobj",
    "timesigchanged", "timeupdate",
    // 1331
    "tinge", "title", "titleassoc", "tobinbuf", "toc", "today", "todictionary", "togworld", "tool",
    "tool_paint",
    // 1341
    "tool_rowcomponent", "tool_setvalue", "tool_sort", "toolbarheight", "toolbarid", "toolbars",
    "toolbarvisible", "top_inset", "topmost", "toppatcher",
    // 1351
    "topredoname", "topundoname", "trackaction", "transparent", "transport", "traverse", "triangle",
    "tutorial", "two", "twobytecomment",
    // 1361
    "type", "typed_usage_count", "typedwrapper", "typelink", "types", "underline", "understands",
    "undo", "undostack", "unimbed",
    // 1371
    "uninitialized", "unique", "unit", "units", "unlocked_iocolor", "unlockedinteraction", "unset",
    "up", "update", "update_metadata",
    // 1381
    "updatecommand", "updatecontent", "updatefind", "updatelookandfeel", "updatemenu",
    "updateprototypes", "updatequery", "updatequerydict", "updaterect", "url",
    // 1391
    "us-ascii", "usage_count", "usedslotlist", "useellipsis", "useimagebuffer", "usemax", "usemin",
    "user", "usercanget", "usercanset",
    // 1401
    "utf-16", "utf-16be", "utf-16le", "utf-8", "val", "value", "value_endchange",
    "value_rowcomponent", "valuebyindex", "varname",
    // 1411
    "varname_set", "varname_unset", "version", "videofile", "views", "viewspan", "vignette", "vis",
    "visibilitychanged", "visible",
    // 1421
    "visiblecanvasrect", "vol", "vpicture", "vpreset", "wantfree", "wantsreturn", "wantstab",
    "watch", "watchpoint_flags", "watchpoint_id",
    // 1431
    "wclose", "webpage", "weeks", "wind", "window", "windowbounds", "windowrect", "windsave",
    "wiretap", "withinlast",
    // 1441
    "wobjectname", "wordwrap", "workspace", "write", "writedictionary", "xmlfile", "years", "zero",
    "zoom", "zoombox",
    // 1451
    "zoomfactor", "zorder", "zzz", "Sans Serif",
};
// clang-format on
