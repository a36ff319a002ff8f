// Encapsulation and de-encapsulation through the editing controller: the
// boxes and cords are made and removed by its calls inside one transaction,
// so that one undo puts the patcher back as it was. New boxes are made from
// dictionaries built entry by entry, never from formatted text.
#include "view/editing/encapsulation.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kernel/messages/inout_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"
#include "view/canvas/patchlinecomponent.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

t_jpatchercontroller *controller_of(PatcherComponent *pc)
{
    return reinterpret_cast<t_jpatchercontroller *>(pc->getPatcherController());
}

t_jpatcher *patcher_of(PatcherComponent *pc)
{
    return reinterpret_cast<t_jpatcher *>(pc->getPatcher());
}

atom box_atom(t_jbox *b)
{
    atom a;
    atom_setobj(&a, b);
    return a;
}

std::vector<atom> box_atoms(const std::vector<t_jbox *> &boxes)
{
    std::vector<atom> out;
    out.reserve(boxes.size());
    for (t_jbox *b : boxes)
        out.push_back(box_atom(b));
    return out;
}

bool is_class(t_jbox *b, const char *name) { return b && object_classname(b) == sym(name); }

std::vector<t_jpatchline *> cords_of(t_jpatcher *p)
{
    std::vector<t_jpatchline *> out;
    for (void *l : linklist_items(p->lines)) {
        auto *cord = static_cast<t_jpatchline *>(l);
        if (cord->box1 && cord->box2)
            out.push_back(cord);
    }
    return out;
}

std::vector<t_jbox *> boxes_of(t_jpatcher *p)
{
    std::vector<t_jbox *> out;
    for (void *b : linklist_items(p->boxes))
        out.push_back(static_cast<t_jbox *>(b));
    return out;
}

// The boxes of the view's box selection, in selection order.
std::vector<t_jbox *> selected_boxes(PatcherComponent *pc)
{
    std::vector<t_jbox *> out;
    SelectedComponentSet &s = pc->getBoxSelection();
    for (int i = 0; i < s.getNumSelected(); ++i)
        if (SelectableComponent *c = s.getSelectedItem(i))
            out.push_back(reinterpret_cast<t_jbox *>(c->getObject()));
    return out;
}

void select_boxes(PatcherComponent *pc, const std::vector<t_jbox *> &boxes)
{
    std::vector<atom> a = box_atoms(boxes);
    pc->setSelectedBoxes(static_cast<t_atom_long>(a.size()), a.data());
}

// A scripting name that no box of either patcher has: a name given in one
// patcher survives a paste into the other unchanged.
symbol *unused_name(t_jpatcher *a, t_jpatcher *b, const char *stem)
{
    for (int k = 1;; ++k) {
        symbol *s = sym((std::string(stem) + "_" + std::to_string(k)).c_str());
        if (!jpatcher_getnamedbox(a, s) && (!b || !jpatcher_getnamedbox(b, s)))
            return s;
    }
}

// One transaction, ended when it goes unless cancelled first, which undoes
// what it did so far.
class Step {
public:
    Step(t_jpatchercontroller *x, const std::string &name) : x_(x)
    {
        open_ = jpatchercontroller_begintransaction(x, name.c_str()) == 0;
    }
    ~Step()
    {
        if (open_)
            jpatchercontroller_endtransaction(x_);
    }
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;
    bool open() const { return open_; }
    void cancel()
    {
        if (open_)
            jpatchercontroller_canceltransaction(x_);
        open_ = false;
    }

private:
    t_jpatchercontroller *x_;
    bool open_ = false;
};

// ---- connection points

// A box and one of its ports.
struct Port {
    t_jbox *box;
    t_atom_long port;
    bool operator==(const Port &o) const { return box == o.box && port == o.port; }
    // By the boxes' ids, so that the merging walks connections in the same
    // order on every run.
    bool operator<(const Port &o) const
    {
        if (box != o.box) {
            const int c = std::strcmp(id(box), id(o.box));
            return c != 0 ? c < 0 : std::less<t_jbox *>()(box, o.box);
        }
        return port < o.port;
    }
    static const char *id(t_jbox *b) { return b->b_id ? b->b_id->s_name : ""; }
};

// An inside port fed from (or feeding) outside.
struct Member {
    t_jbox *box;
    void *io; // the inlet or outlet object: the point's key
    t_atom_long port;
    double xoffset;
};

struct Point {
    Member at;
    std::vector<Port> outside;   // sorted, each pair once
    std::vector<Member> members; // when merged: every merged point, this one first
    symbol *name = nullptr;

    double connection_x() const { return at.box->b_patching_rect.x + at.xoffset; }
    double y() const { return at.box->b_patching_rect.y; }
    // Where the port box goes across: the connection point, or the mean x
    // of the merged points' boxes.
    double place_x() const
    {
        if (members.empty())
            return connection_x();
        double sum = 0;
        for (const Member &m : members)
            sum += m.box->b_patching_rect.x;
        return sum / static_cast<double>(members.size());
    }
    std::vector<Member> inside() const { return members.empty() ? std::vector{at} : members; }
    void add(Port p)
    {
        auto it = std::lower_bound(outside.begin(), outside.end(), p);
        if (it == outside.end() || !(*it == p))
            outside.insert(it, p);
    }
    bool fed_by(const Port &p) const
    {
        return std::binary_search(outside.begin(), outside.end(), p);
    }
};

// Across the inside box: a plain inlet keeps its own place; the box's
// leftmost inlet, which is the object itself, is placed as its first.
double inlet_offset(t_jbox *b, void *io)
{
    if (tyx::inout::is_inlet(io))
        return static_cast<inlet *>(io)->i_position;
    t_rect r = {0, 0, 0, 0};
    jbox_ioplacement(b, nullptr, 0, &r, nullptr, 0);
    return r.x;
}

double outlet_offset(t_jbox *b, void *io, t_atom_long n)
{
    if (tyx::inout::is_outlet(io))
        return static_cast<outlet *>(io)->o_position;
    t_rect r = {0, 0, 0, 0};
    jbox_ioplacement(b, nullptr, n, &r, nullptr, 1);
    return r.x;
}

Point &point_for(std::vector<Point> &points, const Member &at)
{
    for (Point &p : points)
        if (p.at.box == at.box && p.at.io == at.io)
            return p;
    points.push_back(Point{at, {}, {}, nullptr});
    return points.back();
}

// The cords between the inside boxes and the rest, by inside port.
void collect_points(t_jpatcher *p, const std::set<t_jbox *> &inside, std::vector<Point> &inlets,
                    std::vector<Point> &outlets)
{
    for (t_jpatchline *l : cords_of(p)) {
        bool from = inside.count(l->box1) != 0, to = inside.count(l->box2) != 0;
        if (!from && to) {
            Member m{l->box2, l->inlet_, l->inletnum, inlet_offset(l->box2, l->inlet_)};
            point_for(inlets, m).add({l->box1, l->outletnum});
        } else if (from && !to) {
            Member m{l->box1, l->outlet_, l->outletnum,
                     outlet_offset(l->box1, l->outlet_, l->outletnum)};
            point_for(outlets, m).add({l->box2, l->inletnum});
        }
    }
}

// The points fed by the same outside connections become one, so that one
// port feeds them all, unless another point those connections also feed
// stands between them: then only the unbroken run from the point on is
// merged, which keeps the new ports in the order of what they feed.
void menu_encapsulate_neatify(std::vector<Point> &points)
{
    std::stable_sort(points.begin(), points.end(), [](const Point &a, const Point &b) {
        if (a.connection_x() != b.connection_x())
            return a.connection_x() < b.connection_x();
        return a.y() < b.y();
    });
    std::vector<bool> gone(points.size(), false);
    for (size_t i = 0; i < points.size(); ++i) {
        if (gone[i])
            continue;
        std::vector<size_t> group;
        for (size_t j = 0; j < points.size(); ++j)
            if (!gone[j] && points[j].outside == points[i].outside)
                group.push_back(j);
        if (group.size() < 2)
            continue;
        std::vector<size_t> merged;
        for (const Port &c : points[i].outside) {
            std::vector<size_t> fed;
            for (size_t j = 0; j < points.size(); ++j)
                if (!gone[j] && points[j].fed_by(c))
                    fed.push_back(j);
            if (fed.size() == group.size())
                continue;
            auto f = std::find(fed.begin(), fed.end(), i);
            auto g = std::find(group.begin(), group.end(), i);
            for (; f != fed.end() && g != group.end() && *f == *g; ++f, ++g)
                merged.push_back(*f);
            break;
        }
        if (merged.empty())
            merged = group;
        if (merged.size() < 2)
            continue;
        Point &p = points[i];
        p.members.push_back(p.at);
        for (size_t j : merged) {
            if (j == i)
                continue;
            p.members.push_back(points[j].at);
            gone[j] = true;
        }
    }
    std::vector<Point> kept;
    for (size_t i = 0; i < points.size(); ++i)
        if (!gone[i])
            kept.push_back(std::move(points[i]));
    points = std::move(kept);
}

dictionary *port_box_dictionary(const char *cls, double x, double y)
{
    dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    atom at[2];
    atom_setfloat(at, x);
    atom_setfloat(at + 1, y);
    dictionary_appendsym(d, sym("tyxclass"), sym(cls));
    dictionary_appendatoms(d, sym("patching_position"), 2, at);
    return d;
}

dictionary *subpatcher_box_dictionary(const t_rect &r)
{
    dictionary *d = dictionary_new();
    dictionary *inner = d ? dictionary_new() : nullptr;
    if (!inner) {
        if (d)
            object_free(d);
        return nullptr;
    }
    dictionary_appendlong(inner, sym("visible"), 0);
    dictionary_appendlong(inner, sym("locked"), 0);
    atom rect[4];
    atom_setfloat(rect, r.x);
    atom_setfloat(rect + 1, r.y);
    atom_setfloat(rect + 2, r.width);
    atom_setfloat(rect + 3, r.height);
    dictionary_appendsym(d, sym("tyxclass"), sym("newobj"));
    dictionary_appendstring(d, sym("text"), "p");
    dictionary_appendatoms(d, sym("patching_rect"), 4, rect);
    dictionary_appenddictionary(d, sym("patcher"), reinterpret_cast<object *>(inner));
    return d;
}

// One box inserted through the controller (its removal recorded) from the
// dictionary, which it takes; the box, or null.
t_jbox *menu_encapsulate_new_object(t_jpatchercontroller *x, dictionary *d)
{
    return d ? jpatchercontroller_createobject(x, d, 0) : nullptr;
}

// A port box outside the selection for each point, joined to the inside
// ports of the point; the boxes made.
std::vector<t_jbox *> make_port_boxes(t_jpatchercontroller *x, t_jpatcher *p,
                                      std::vector<Point> &points, bool inlets, double y)
{
    std::vector<t_jbox *> made;
    for (Point &pt : points) {
        const double px = pt.place_x() - p->inletinset;
        if (px < 0 || px > 32767 || y < 0 || y > 32767)
            object_error(&p->ob, "something is wrong");
        const char *cls = inlets ? "inlet" : "outlet";
        t_jbox *b = menu_encapsulate_new_object(x, port_box_dictionary(cls, px, y));
        if (!b)
            continue;
        pt.name = unused_name(p, nullptr, inlets ? "encapsulate_in" : "encapsulate_out");
        jbox_setname(b, pt.name);
        for (const Member &m : pt.inside()) {
            if (inlets)
                jpatchercontroller_connectobjects(x, b, 0, m.box, m.port);
            else
                jpatchercontroller_connectobjects(x, m.box, m.port, b, 0);
        }
        made.push_back(b);
    }
    return made;
}

// The port number of the holder's inlet (outlet) that is the port object,
// or -1.
t_atom_long port_index(t_jbox *holder, void *port, bool inlet)
{
    const t_atom_long n = inlet ? jbox_numinlets(holder) : jbox_numoutlets(holder);
    for (t_atom_long i = 0; i < n; ++i)
        if ((inlet ? jbox_getinlet(holder, i) : jbox_getoutlet(holder, i)) == port)
            return i;
    return -1;
}

const Point *named(const std::vector<Point> &points, symbol *name)
{
    for (const Point &p : points)
        if (p.name == name)
            return &p;
    return nullptr;
}

// The subpatcher's port boxes, made inside by the paste, joined to the
// outside through the holder's ports; their names go.
void connect_holder(t_jpatchercontroller *x, t_jbox *holder, t_jpatcher *sub,
                    const std::vector<Point> &inlets, const std::vector<Point> &outlets)
{
    for (t_jbox *b : boxes_of(sub)) {
        symbol *name = b->b_varname;
        if (!name || !name->s_name[0])
            continue;
        const bool in = is_class(b, "inlet");
        const Point *pt = in                      ? named(inlets, name)
                          : is_class(b, "outlet") ? named(outlets, name)
                                                  : nullptr;
        if (!pt)
            continue;
        void *port = object_attr_getobj(b, sym(in ? "inlet" : "outlet"));
        const t_atom_long n = port ? port_index(holder, port, in) : -1;
        for (const Port &o : n < 0 ? std::vector<Port>{} : pt->outside) {
            if (in)
                jpatchercontroller_connectobjects(x, o.box, o.port, holder, n);
            else
                jpatchercontroller_connectobjects(x, holder, n, o.box, o.port);
        }
        jbox_setname(b, sym(""));
    }
}

// Port boxes of the subpatcher in their ports' order, none on or left of
// the one before.
void space_port_boxes(t_jpatcher *sub, const char *cls)
{
    std::vector<std::pair<t_atom_long, t_jbox *>> ports;
    for (t_jbox *b : boxes_of(sub))
        if (is_class(b, cls))
            ports.emplace_back(reinterpret_cast<intptr_t>(object_method(b, sym("getindex"))), b);
    std::stable_sort(ports.begin(), ports.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < ports.size(); ++i) {
        t_rect prev = {0, 0, 0, 0}, r = {0, 0, 0, 0};
        jbox_get_patching_rect(ports[i - 1].second, &prev);
        jbox_get_patching_rect(ports[i].second, &r);
        if (r.x > prev.x)
            continue;
        r.x = prev.x + prev.width + 5;
        jbox_set_patching_rect(ports[i].second, &r);
    }
}

// Inlet boxes feeding something and outlet boxes fed by something stay
// outside; so do cords with neither end selected.
void trim_selection(PatcherComponent *pc, t_jpatcher *p)
{
    SelectedComponentSet &boxes = pc->getBoxSelection();
    std::vector<t_jpatchline *> cords = cords_of(p);
    for (t_jpatchline *l : cords) {
        t_jbox *b = is_class(l->box1, "inlet")    ? l->box1
                    : is_class(l->box2, "outlet") ? l->box2
                                                  : nullptr;
        if (BoxComponent *c = b ? pc->boxComponentFromBox(&b->b_ob) : nullptr)
            boxes.deselect(c);
    }
    std::set<t_jbox *> chosen;
    for (t_jbox *b : selected_boxes(pc))
        chosen.insert(b);
    for (t_jpatchline *l : cords)
        if (!chosen.count(l->box1) && !chosen.count(l->box2))
            if (PatchlineComponent *c = pc->PatchlineComponentFromPatchline(&l->ob))
                pc->getLineSelection().deselect(c);
}

} // namespace

void menu_encapsulate(PatcherComponent *pc)
{
    if (!pc || pc->getLocked())
        return;
    t_jpatcher *p = patcher_of(pc);
    t_jpatchercontroller *x = controller_of(pc);
    if (!p || !x)
        return;
    trim_selection(pc, p);
    std::vector<t_jbox *> boxes = selected_boxes(pc);
    if (boxes.empty())
        return;
    std::vector<atom> moving = box_atoms(boxes);
    // The span as the view shows the patching layout.
    object *measure = pc->getPresentation() ? nullptr : pc->getPatcherView();
    t_rect span = {0, 0, 0, 0};
    jpatcher_boxspan(p, measure, static_cast<t_atom_long>(moving.size()), moving.data(), &span);
    std::vector<Point> inlets, outlets;
    collect_points(p, std::set<t_jbox *>(boxes.begin(), boxes.end()), inlets, outlets);
    menu_encapsulate_neatify(inlets);
    menu_encapsulate_neatify(outlets);

    Step step(x, jpatchercontroller_commandlabel(sym("encapsulate")));
    if (!step.open())
        return;
    for (t_jbox *b : make_port_boxes(x, p, inlets, true, span.y - 60))
        moving.push_back(box_atom(b));
    for (t_jbox *b : make_port_boxes(x, p, outlets, false, span.y + span.height + 60))
        moving.push_back(box_atom(b));
    // Without the subpatcher the port boxes would be left dangling: what
    // was made goes again.
    t_jbox *holder = menu_encapsulate_new_object(x, subpatcher_box_dictionary(span));
    auto *sub = holder ? reinterpret_cast<t_jpatcher *>(jbox_get_object(holder)) : nullptr;
    if (!sub || !jpatcher_is_patcher(sub)) {
        object_error(&p->ob, "encapsulate: can't make the subpatcher");
        step.cancel();
        return;
    }
    dictionary *d = nullptr;
    jpatchercontroller_copytodictionary(x, static_cast<t_atom_long>(moving.size()), moving.data(),
                                        &d);
    if (d) {
        jpatcher_pastefromdictionary(sub, d);
        object_free(d);
    }
    std::vector<atom> inner = box_atoms(boxes_of(sub));
    if (!inner.empty()) {
        std::vector<atom> args(3);
        atom_setsym(&args[0], sym("patching_rect"));
        atom_setfloat(&args[1], 50 - span.x);
        atom_setfloat(&args[2], 100 - span.y);
        args.insert(args.end(), inner.begin(), inner.end());
        jpatcher_moveboxes(sub, sym("moveboxes"), static_cast<t_atom_long>(args.size()),
                           args.data());
    }
    connect_holder(x, holder, sub, inlets, outlets);
    // Refused while a box is in use by the debugger: nothing is kept.
    if (jpatchercontroller_removeobjects(x, static_cast<t_atom_long>(moving.size()),
                                         moving.data()) != 0) {
        step.cancel();
        return;
    }
    atom h = box_atom(holder);
    jpatchercontroller_bringtofront(x, 1, &h);
    space_port_boxes(sub, "inlet");
    space_port_boxes(sub, "outlet");
    select_boxes(pc, {holder});
}

namespace {

// What reached a subpatcher's port box from outside, by that box.
struct Outside {
    symbol *name = nullptr;    // given for the paste
    symbol *oldname = nullptr; // put back after the copy
    std::vector<Port> ports;
};

t_jbox *port_box_of(t_jpatcher *sub, void *port, bool inlet)
{
    if (!port)
        return nullptr;
    for (t_jbox *b : boxes_of(sub))
        if (is_class(b, inlet ? "inlet" : "outlet") &&
            object_attr_getobj(b, sym(inlet ? "inlet" : "outlet")) == port)
            return b;
    return nullptr;
}

const Outside *outside_named(const std::map<t_jbox *, Outside> &points, symbol *name)
{
    if (!name || !name->s_name[0])
        return nullptr;
    for (const auto &[box, o] : points)
        if (o.name == name)
            return &o;
    return nullptr;
}

// One subpatcher box opened out inside the transaction already begun;
// false when the patcher refused to let it go.
bool deencapsulate_one(PatcherComponent *pc, t_jpatchercontroller *x, t_jpatcher *p, t_jbox *holder,
                       std::vector<t_jbox *> &pasted_all)
{
    auto *sub = reinterpret_cast<t_jpatcher *>(jbox_get_object(holder));
    std::map<t_jbox *, Outside> points;
    for (t_jpatchline *l : cords_of(p)) {
        if (l->box2 == holder) {
            if (t_jbox *b = port_box_of(sub, l->inlet_, true))
                points[b].ports.push_back({l->box1, l->outletnum});
        } else if (l->box1 == holder) {
            if (t_jbox *b = port_box_of(sub, l->outlet_, false))
                points[b].ports.push_back({l->box2, l->inletnum});
        }
    }
    for (auto &[b, o] : points) {
        o.oldname = b->b_varname;
        o.name = unused_name(sub, p, "deencapsulate");
        jbox_setname(b, o.name);
    }
    // The boxes as they stand, not a frozen text of theirs.
    std::vector<atom> inside = box_atoms(boxes_of(sub));
    dictionary *d = nullptr;
    if (!inside.empty()) {
        const char frozen = sub->save_frozen_text;
        object_attr_setchar(&sub->ob, sym("save_frozen_text"), 0);
        auto *subx = reinterpret_cast<t_jpatchercontroller *>(sub->controller);
        jpatchercontroller_copytodictionary(subx, static_cast<t_atom_long>(inside.size()),
                                            inside.data(), &d);
        object_attr_setchar(&sub->ob, sym("save_frozen_text"), frozen);
    }
    for (auto &[b, o] : points)
        jbox_setname(b, o.oldname);

    std::vector<t_jbox *> pasted;
    if (d) {
        std::vector<t_jbox *> before = boxes_of(p);
        std::sort(before.begin(), before.end());
        object *oldview = x->view;
        jpatchercontroller_setpatcherview(x, pc->getPatcherView());
        const t_atom_long offset = jpatchercontroller_disableoffset(x, 1);
        jpatchercontroller_pastefromdictionary(x, d, 16);
        jpatchercontroller_disableoffset(x, offset);
        jpatchercontroller_setpatcherview(x, oldview);
        object_free(d);
        for (t_jbox *b : boxes_of(p))
            if (!std::binary_search(before.begin(), before.end(), b))
                pasted.push_back(b);
    }

    std::vector<t_jbox *> ports, rest;
    for (t_jbox *b : pasted)
        (is_class(b, "inlet") || is_class(b, "outlet") ? ports : rest).push_back(b);
    const std::set<t_jbox *> pastedports(ports.begin(), ports.end());
    std::vector<t_jpatchline *> cords = cords_of(p);
    for (t_jbox *b : ports) {
        const Outside *o = outside_named(points, b->b_varname);
        if (!o)
            continue;
        const bool in = is_class(b, "inlet");
        for (t_jpatchline *l : cords) {
            if (in && l->box1 == b) {
                // Straight through to an outlet box: outside to outside.
                const Outside *through = pastedports.count(l->box2)
                                             ? outside_named(points, l->box2->b_varname)
                                             : nullptr;
                for (const Port &src : o->ports) {
                    if (through) {
                        for (const Port &dst : through->ports)
                            jpatchercontroller_connectobjects(x, src.box, src.port, dst.box,
                                                              dst.port);
                    } else if (!pastedports.count(l->box2)) {
                        jpatchercontroller_connectobjects(x, src.box, src.port, l->box2,
                                                          l->inletnum);
                    }
                }
            } else if (!in && l->box2 == b && !pastedports.count(l->box1)) {
                for (const Port &dst : o->ports)
                    jpatchercontroller_connectobjects(x, l->box1, l->outletnum, dst.box, dst.port);
            }
        }
    }

    if (!rest.empty()) {
        std::vector<atom> a = box_atoms(rest);
        object *measure = pc->getPresentation() ? nullptr : pc->getPatcherView();
        t_rect span = {0, 0, 0, 0}, at = {0, 0, 0, 0};
        jpatcher_boxspan(p, measure, static_cast<t_atom_long>(a.size()), a.data(), &span);
        jbox_get_patching_rect(holder, &at);
        jpatchercontroller_moveboxes(x, static_cast<t_atom_long>(a.size()), a.data(),
                                     sym("patching_rect"), at.x - span.x, at.y - span.y);
    }
    ports.push_back(holder);
    std::vector<atom> gone = box_atoms(ports);
    if (jpatchercontroller_removeobjects(x, static_cast<t_atom_long>(gone.size()), gone.data()) !=
        0)
        return false;
    pasted_all.insert(pasted_all.end(), rest.begin(), rest.end());
    return true;
}

} // namespace

void menu_deencapsulate(PatcherComponent *pc)
{
    if (!pc || pc->getLocked())
        return;
    t_jpatcher *p = patcher_of(pc);
    t_jpatchercontroller *x = controller_of(pc);
    if (!p || !x)
        return;
    // Boxes holding a patcher, known by the class of what they hold.
    std::vector<t_jbox *> holders;
    for (t_jbox *b : selected_boxes(pc))
        if (jpatcher_is_patcher(jbox_get_object(b)))
            holders.push_back(b);
    if (holders.empty())
        return;
    Step step(x, jpatchercontroller_commandlabel(sym("deencapsulate")));
    if (!step.open())
        return;
    std::vector<t_jbox *> pasted;
    for (t_jbox *b : holders) {
        if (!deencapsulate_one(pc, x, p, b, pasted)) {
            step.cancel();
            return;
        }
    }
    select_boxes(pc, pasted);
}

} // namespace tyx::view
