// The obsolete drawing and cursor calls. The patcher view sets the cursor
// of each box itself; offscreen worlds, drag loops, hilited targets and the
// old inspector are gone. What remains answers as the old interface allows:
// a report, nothing, or a null world.
#include "shell/services/obsolete_internal.h"

#include <atomic>

#include "kernel/console/post_internal.h"
#include "platform/putback.h"
#include "shell/services/desktop_internal.h"
#include "tyx/jbox.h"
#include "tyx/post.h"

namespace {

// The pointer mover in use; the shell's shut-down puts it back.
struct pointer_record {
    std::atomic<tyx::shell::pointermove_fn> mover{nullptr};
};
pointer_record s_pointer;

} // namespace

namespace tyx::shell {

pointermove_fn pointer_setmover(pointermove_fn fn)
{
    return s_pointer.mover.exchange(fn, std::memory_order_acq_rel);
}

void obsolete_init()
{
    if (pointermove_fn desktop = pointer_desktopmover())
        pointer_setmover(desktop);
}

void obsolete_putback() { tyx::putback(s_pointer); }

} // namespace tyx::shell

extern "C" {

void arrowcursor(void) { bug("arrowcursor: not supported"); }
void waitcursor(void) { bug("waitcursor: not supported"); }
void editcursor(void) { bug("editcursor: not supported"); }
void handcursor(void) { bug("handcursor: not supported"); }
void crosscursor(void) { bug("crosscursor: not supported"); }
void pencilcursor(void) { bug("pencilcursor: not supported"); }
void blankcursor(void) { bug("blankcursor: not supported"); }
void fourgrowcursor(void) { bug("fourgrowcursor: not supported"); }
void twogrowcursor(void) { bug("twogrowcursor: not supported"); }
void diaggrowcursor(void) { bug("diaggrowcursor: not supported"); }
void nocursor(void) { bug("nocursor: not supported"); }

void wind_setcursor(int16_t type)
{
    static void (*const k_cursors[])(void) = {
        arrowcursor,  waitcursor,  editcursor,     handcursor,    crosscursor,
        pencilcursor, blankcursor, fourgrowcursor, twogrowcursor, diaggrowcursor,
    };
    if (type >= 1 && type <= 10)
        k_cursors[type - 1]();
}

// x in the high 16 bits, y in the low 16 bits, both signed.
void movecursor(t_atom_long point)
{
    auto packed = static_cast<uint32_t>(point);
    int x = static_cast<int16_t>(packed >> 16);
    int y = static_cast<int16_t>(packed & 0xFFFFu);
    if (tyx::shell::pointermove_fn fn = s_pointer.mover.load(std::memory_order_acquire))
        fn(x, y);
}

namespace {

t_atom_long pack(int x, int y)
{
    return static_cast<t_atom_long>((static_cast<uint32_t>(x) & 0xFFFFu) << 16 |
                                    (static_cast<uint32_t>(y) & 0xFFFFu));
}

} // namespace

void MoveMouseTo(const t_qdpoint *pt)
{
    if (pt)
        movecursor(pack(pt->h, pt->v));
}

void MoveToCenter(const t_qdrect *r)
{
    if (!r)
        return;
    // An arithmetic shift: halves round toward minus infinity.
    int x = r->left + ((r->right - r->left) >> 1);
    int y = r->top + ((r->bottom - r->top) >> 1);
    movecursor(pack(x, y));
}

void plug_setloopfun(void *) { bug("plug_setloopfun: no longer supported in tyx 5."); }

void drawstr(const char *) { bug("drawstr: no longer supported"); }

// No offscreen worlds on this platform: no pixel map to give.
void *CopyFromGWorld(void *, void *) { return nullptr; }
void GWorldFromPict(void) {}
void hilite_clearall(void) {}
void hilite_settarget(void) {}
void notify_free(void) {}

void inspector_open(void *x, ...) { object_post(x, "inspector_open() no longer supported"); }

t_atom_long patcher_boxname(void *, void *box, symbol **out)
{
    if (!box || !out)
        return -1;
    *out = jbox_get_varname(static_cast<t_jbox *>(box));
    return 0;
}

} // extern "C"
