// The box's accessors: each calls the kernel's attribute functions on the
// attribute of its name; the hint and annotation texts, the held object and
// the answers a box gives by message are read directly.
#include "patcher/accessors_internal.h"

#include <cstring>

#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/memory.h"

using namespace tyx::patcher::access;

namespace {

// Answers for a box mostly by handing an attribute name to the kernel's attribute functions and
// passing its result or error code straight back. Accessors that take a view first come through
// this helper, which picks "presentation_rect" when the view's "presentation" attribute is nonzero
// and "patching_rect" otherwise, also for a null view. Setters that name neither layout write the
// presentation attribute and then the patching one. Hint and annotation skip the attributes: they
// are heap strings held in the box's own fields, and both are replaced through replace_text.
symbol *rect_name_for(object *view)
{
    bool presentation = view && object_attr_getlong(view, sym("presentation")) != 0;
    return sym(presentation ? "presentation_rect" : "patching_rect");
}

// A copy of the text in the field, the old one freed; null takes it away.
void replace_text(char **field, const char *text)
{
    // The new copy is finished before the old text is freed, so the text passed in may be the
    // field's own string, for instance one just read with jbox_get_hintstring. With a null text
    // the copy stays null, and that null is what ends up in the field.
    char *copy = nullptr;
    if (text) {
        // The extra byte holds the terminating zero: "abc" needs 4 bytes, and memcpy below then
        // copies the terminator along with the letters.
        size_t n = std::strlen(text) + 1;
        copy = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n)));
        if (!copy)
            return; // out of memory: the old text stays
        std::memcpy(copy, text, n);
    }
    // From here a pointer to the old text that a caller still holds is dangling.
    if (*field)
        sysmem_freeptr(*field);
    *field = copy;
}

} // namespace

extern "C" {

symbol *jbox_get_tyxclass(t_jbox *b) { return get_symbol(b, "tyxclass"); }
object *jbox_get_patcher(t_jbox *b) { return get_object(b, "patcher"); }
// Reads the field directly, so a null box has to be caught here; the answer is null for it.
object *jbox_get_object(t_jbox *b) { return b ? b->b_object : nullptr; }

t_max_err jbox_get_rect_for_view(t_jbox *b, object *view, t_rect *r)
{
    return object_attr_get_rect(b, rect_name_for(view), r);
}

t_max_err jbox_set_rect_for_view(t_jbox *b, object *view, const t_rect *r)
{
    return object_attr_set_rect(b, rect_name_for(view), r);
}

// The caller names the rectangle attribute itself and the symbol is passed on unchecked, so an
// unsuitable name shows only in the kernel's error code.
t_max_err jbox_get_rect_for_sym(t_jbox *b, symbol *which, t_rect *r)
{
    return object_attr_get_rect(b, which, r);
}

t_max_err jbox_set_rect_for_sym(t_jbox *b, symbol *which, const t_rect *r)
{
    return object_attr_set_rect(b, which, r);
}

// Gives the box the same rectangle in both layouts.
t_max_err jbox_set_rect(t_jbox *b, const t_rect *r)
{
    // Presentation goes first. If it fails, the patching rectangle is not touched; if the second
    // call fails, the presentation rectangle has already been handed over and is not rolled back.
    t_max_err err = object_attr_set_rect(b, sym("presentation_rect"), r);
    return err != 0 ? err : object_attr_set_rect(b, sym("patching_rect"), r);
}

t_max_err jbox_get_patching_rect(t_jbox *b, t_rect *r)
{
    return object_attr_get_rect(b, sym("patching_rect"), r);
}

t_max_err jbox_set_patching_rect(t_jbox *b, const t_rect *r)
{
    return object_attr_set_rect(b, sym("patching_rect"), r);
}

t_max_err jbox_get_presentation_rect(t_jbox *b, t_rect *r)
{
    return object_attr_get_rect(b, sym("presentation_rect"), r);
}

t_max_err jbox_set_presentation_rect(t_jbox *b, const t_rect *r)
{
    return object_attr_set_rect(b, sym("presentation_rect"), r);
}

// Moves the box to one point in both layouts, stopping at the first error in the same way as
// jbox_set_rect.
t_max_err jbox_set_position(t_jbox *b, const t_pt *p)
{
    t_max_err err = object_attr_setpt(b, sym("presentation_position"), p);
    return err != 0 ? err : object_attr_setpt(b, sym("patching_position"), p);
}

t_max_err jbox_get_patching_position(t_jbox *b, t_pt *p)
{
    return object_attr_getpt(b, sym("patching_position"), p);
}

t_max_err jbox_set_patching_position(t_jbox *b, const t_pt *p)
{
    return object_attr_setpt(b, sym("patching_position"), p);
}

t_max_err jbox_get_presentation_position(t_jbox *b, t_pt *p)
{
    return object_attr_getpt(b, sym("presentation_position"), p);
}

t_max_err jbox_set_presentation_position(t_jbox *b, const t_pt *p)
{
    return object_attr_setpt(b, sym("presentation_position"), p);
}

// Like jbox_set_position, but for the size; a caller that wants to change one layout only must use
// the patching or presentation setter below.
t_max_err jbox_set_size(t_jbox *b, const t_size *s)
{
    t_max_err err = object_attr_setsize(b, sym("presentation_size"), s);
    return err != 0 ? err : object_attr_setsize(b, sym("patching_size"), s);
}

t_max_err jbox_get_patching_size(t_jbox *b, t_size *s)
{
    return object_attr_getsize(b, sym("patching_size"), s);
}

t_max_err jbox_set_patching_size(t_jbox *b, const t_size *s)
{
    return object_attr_setsize(b, sym("patching_size"), s);
}

t_max_err jbox_get_presentation_size(t_jbox *b, t_size *s)
{
    return object_attr_getsize(b, sym("presentation_size"), s);
}

t_max_err jbox_set_presentation_size(t_jbox *b, const t_size *s)
{
    return object_attr_setsize(b, sym("presentation_size"), s);
}

char jbox_get_hidden(t_jbox *b) { return get_flag(b, "hidden"); }
void jbox_set_hidden(t_jbox *b, char c) { set_flag(b, "hidden", c); }
symbol *jbox_get_fontname(t_jbox *b) { return get_symbol(b, "fontname"); }
void jbox_set_fontname(t_jbox *b, symbol *name) { set_symbol(b, "fontname", name); }
double jbox_get_fontsize(t_jbox *b) { return get_number(b, "fontsize"); }
void jbox_set_fontsize(t_jbox *b, double size) { set_number(b, "fontsize", size); }

t_max_err jbox_get_color(t_jbox *b, t_jrgba *c) { return object_attr_getcolor(b, sym("color"), c); }

t_max_err jbox_set_color(t_jbox *b, const t_jrgba *c)
{
    return object_attr_setcolor(b, sym("color"), c);
}

char jbox_get_hinttrack(t_jbox *b) { return get_flag(b, "hinttrack"); }
void jbox_set_hinttrack(t_jbox *b, char c) { set_flag(b, "hinttrack", c); }
object *jbox_get_nextobject(t_jbox *b) { return get_object(b, "nextobject"); }
object *jbox_get_prevobject(t_jbox *b) { return get_object(b, "prevobject"); }
symbol *jbox_get_varname(t_jbox *b) { return get_symbol(b, "varname"); }
void jbox_set_varname(t_jbox *b, symbol *name) { set_symbol(b, "varname", name); }
symbol *jbox_get_id(t_jbox *b) { return get_symbol(b, "id"); }
char jbox_get_canhilite(t_jbox *b) { return get_flag(b, "canhilite"); }
char jbox_get_background(t_jbox *b) { return get_flag(b, "background"); }
void jbox_set_background(t_jbox *b, char c) { set_flag(b, "background", c); }
char jbox_get_ignoreclick(t_jbox *b) { return get_flag(b, "ignoreclick"); }
void jbox_set_ignoreclick(t_jbox *b, char c) { set_flag(b, "ignoreclick", c); }
char jbox_get_drawfirstin(t_jbox *b) { return get_flag(b, "drawfirstin"); }
char jbox_get_outline(t_jbox *b) { return get_flag(b, "outline"); }
void jbox_set_outline(t_jbox *b, char c) { set_flag(b, "outline", c); }
char jbox_get_growy(t_jbox *b) { return get_flag(b, "growy"); }
char jbox_get_growboth(t_jbox *b) { return get_flag(b, "growboth"); }
char jbox_get_nogrow(t_jbox *b) { return get_flag(b, "nogrow"); }
char jbox_get_drawinlast(t_jbox *b) { return get_flag(b, "drawinlast"); }
char jbox_get_mousedragdelta(t_jbox *b) { return get_flag(b, "mousedragdelta"); }
void jbox_set_mousedragdelta(t_jbox *b, char c) { set_flag(b, "mousedragdelta", c); }
object *jbox_get_textfield(t_jbox *b) { return get_object(b, "textfield"); }
char jbox_get_presentation(t_jbox *b) { return get_flag(b, "presentation"); }

// Returns the box's own string, not a copy: it is good only until the hint is next replaced, and
// the caller must not free it. A null box or an unset hint gives a literal, so callers need no
// null test.
const char *jbox_get_hintstring(t_jbox *b) { return b && b->b_hint ? b->b_hint : ""; }

// The text is copied, so the caller keeps its own buffer. A null text removes the hint, and a null
// box is ignored.
void jbox_set_hintstring(t_jbox *b, const char *text)
{
    if (b)
        replace_text(&b->b_hint, text);
}

// The same terms as jbox_get_hintstring: a borrowed string, valid until the next
// jbox_set_annotation.
const char *jbox_get_annotation(t_jbox *b) { return b && b->b_annotation ? b->b_annotation : ""; }

void jbox_set_annotation(t_jbox *b, const char *text)
{
    if (b)
        replace_text(&b->b_annotation, text);
}

// Asks the box by message whether it understands a selector, and gives back the number it answers,
// or 0 when it cannot be asked.
t_atom_long jbox_get_understanding(t_jbox *b, symbol *selector)
{
    static symbol *const s_understands = sym("understands");
    // my_object_getmethod gives null for a missing method where the plain lookup can give
    // method_false, so this test really tells whether the box answers.
    if (!b || !selector || !my_object_getmethod(b, s_understands))
        return 0;
    atom a, answer;
    atom_setsym(&a, selector);
    // Preset to 0, so a method that leaves the answer alone counts as a no.
    atom_setlong(&answer, 0);
    object_method_typed(b, s_understands, 1, &a, &answer);
    // Only an integer answer counts; a float or a symbol is read as 0.
    return answer.a_type == A_LONG ? atom_getlong(&answer) : 0;
}

object *jbox_get_autocompletion(t_jbox *b)
{
    static symbol *const s_autocompletion = sym("autocompletion");
    // The preference is looked at before the box, so with it off the box's method is never called.
    if (!b || !tyx::patcher::preference_flag(s_autocompletion))
        return nullptr;
    method m = my_object_getmethod(b, s_autocompletion);
    if (!m)
        return nullptr;
    // The box answers by writing through this pointer and its return value is ignored. Starting
    // from null means a method that writes nothing yields null.
    object *completion = nullptr;
    m(b, &completion);
    return completion;
}

void jbox_set_prototypename(t_jbox *b, symbol *name)
{
    // A null name is swapped for a symbol before it is stored, so readers of the field do not meet
    // a null pointer from here.
    if (b)
        b->b_prototypename = name ? name : sym("");
}

} // extern "C"
