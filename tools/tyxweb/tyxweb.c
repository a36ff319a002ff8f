/* tyxweb: one web view for a web-page box, in a program of its own so that
 * the application links no toolkit but its own. It shows a WebKitWebView in
 * a GtkPlug inside the X window the application gives, carries out the
 * application's commands and reports what the page does, both as records
 * (src/docs/webprotocol.h) on two pipes.
 *
 *   tyxweb HOST-WINDOW COMMAND-FD RECORD-FD
 *
 * The program ends when the command pipe closes, when a quit command comes
 * or when its plug goes with the host window.
 */
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

#include "docs/webprotocol.h"
#include "docs/webtext.h"

typedef struct {
    WebKitWebView *view;
    WebKitUserContentManager *content;
    int commands, records;
    GByteArray *input;
    /* The current main-frame load. */
    int resources, completed, failed;
    int got_title;
    unsigned load; /* counts the main-frame loads begun */
    /* Find: the match now shown (from 1) and how many the page has. Each view
     * keeps its own. */
    int find_counter, find_matches;
    int find_counting;     /* a new search is waiting for its count of matches */
    int find_pending_last; /* a new backward search shows the last match */
    char *find_text;       /* what the last search looked for */
    /* The documentation folder (a real path) of the page the application
     * last loaded, or null: only a file page inside it may read other
     * files. */
    char *docfolder;
} bridge;

/* Whether the address is a file page, one that exists, inside the
 * documentation folder of the last load (its real path, query and fragment
 * left out). */
static int in_docfolder(const bridge *b, const char *uri)
{
    if (!b->docfolder || !b->docfolder[0] || strncmp(uri, "file:", 5) != 0)
        return 0;
    char *plain = g_strndup(uri, strcspn(uri, "?#"));
    char *path = g_filename_from_uri(plain, NULL, NULL);
    g_free(plain);
    char *real = path ? realpath(path, NULL) : NULL;
    g_free(path);
    size_t n = strlen(b->docfolder);
    int inside = real && strncmp(real, b->docfolder, n) == 0 && real[n] == '/';
    free(real);
    return inside;
}

/* Each page the main frame goes to: a documentation page may read the
 * files beside it (the stylesheets its XML is shown through); any other file
 * page is an origin of its own and reads none. */
static void set_file_access(bridge *b, const char *uri)
{
    webkit_settings_set_allow_file_access_from_file_urls(webkit_web_view_get_settings(b->view),
                                                         in_docfolder(b, uri));
}

/* Scrolling off: the page's own scroll bars hidden and its overflow clipped. */
static const char k_noscroll[] = "html, body { overflow: hidden !important; }";

/* What page scripts find as window.TyxScript: one method, which answers a
 * fixed text and sends nothing anywhere. */
static const char k_script[] =
    "window.TyxScript = { exec: function () { return \"A String\\n\"; } };";

/* ---- records out */

static void write_all(int fd, const unsigned char *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            exit(0); /* the application has gone */
        p += w;
        n -= (size_t)w;
    }
}

typedef struct {
    GByteArray *bytes;
} record;

static record record_begin(char kind)
{
    record r = {g_byte_array_new()};
    unsigned char head[5] = {0, 0, 0, 0, (unsigned char)kind};
    g_byte_array_append(r.bytes, head, 5);
    return r;
}

/* A text field, cut (at a character boundary) so that a record of three
 * stays within the length the application reads. */
static void record_text(record *r, const char *text, size_t n)
{
    unsigned char len[4];
    if (n > TYXWEB_RECORD_MAX / 4) {
        n = TYXWEB_RECORD_MAX / 4;
        while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80)
            n--;
    }
    webtext_put32(len, (int)n);
    g_byte_array_append(r->bytes, len, 4);
    g_byte_array_append(r->bytes, (const unsigned char *)text, (guint)n);
}

static void record_string(record *r, const char *text)
{
    record_text(r, text ? text : "", text ? strlen(text) : 0);
}

static void record_number(record *r, int value)
{
    unsigned char v[4];
    webtext_put32(v, value);
    record_text(r, (const char *)v, 4);
}

static void record_send(bridge *b, record *r)
{
    webtext_put32(r->bytes->data, (int)(r->bytes->len - 4));
    write_all(b->records, r->bytes->data, r->bytes->len);
    g_byte_array_free(r->bytes, TRUE);
}

static void send_text(bridge *b, char kind, const char *text)
{
    record r = record_begin(kind);
    record_string(&r, text);
    record_send(b, &r);
}

static void send_resources(bridge *b)
{
    record r = record_begin(TYXWEB_REC_RESOURCE);
    record_number(&r, b->resources);
    record_number(&r, b->completed);
    record_number(&r, b->failed);
    record_send(b, &r);
}

static void send_found(bridge *b)
{
    record r = record_begin(TYXWEB_REC_FOUND);
    record_number(&r, b->find_counter);
    record_number(&r, b->find_matches);
    record_send(b, &r);
}

/* ---- the page's events */

/* A load that ends without a title: the address stands for it. */
static void finish_load(bridge *b)
{
    if (b->got_title)
        return;
    const char *uri = webkit_web_view_get_uri(b->view);
    send_text(b, TYXWEB_REC_TITLE, uri && *uri ? uri : "Untitled");
    if (uri && *uri)
        send_text(b, TYXWEB_REC_HISTORY, uri);
}

typedef struct {
    bridge *b;
    unsigned load;
} settling;

static void on_settled(GObject *view, GAsyncResult *result, gpointer data)
{
    settling *s = data;
    JSCValue *v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, NULL);
    if (v)
        g_object_unref(v);
    if (s->load == s->b->load)
        finish_load(s->b);
    g_free(s);
}

/* The engine tells a load finished before the title the page gave, which
 * comes from the page's process on the same road as a script's answer: the
 * end of the load is taken once a script run after it has answered, so that
 * a title on its way is counted first. */
static void settle_load(bridge *b)
{
    settling *s = g_new(settling, 1);
    s->b = b;
    s->load = b->load;
    webkit_web_view_evaluate_javascript(b->view, "0", -1, "tyxweb", NULL, NULL, on_settled, s);
}

static void on_load_changed(WebKitWebView *v, WebKitLoadEvent event, bridge *b)
{
    if (event == WEBKIT_LOAD_STARTED) {
        b->load++;
        b->got_title = 0;
        b->resources = b->completed = b->failed = 0;
    } else if (event == WEBKIT_LOAD_FINISHED) {
        settle_load(b);
    }
}

static void on_title(WebKitWebView *v, GParamSpec *p, bridge *b)
{
    const char *title = webkit_web_view_get_title(v);
    /* A new load clears the title before the page gives its own. */
    if (!title || !*title)
        return;
    send_text(b, TYXWEB_REC_TITLE, title);
    const char *uri = webkit_web_view_get_uri(v);
    if (uri && *uri)
        send_text(b, TYXWEB_REC_HISTORY, uri);
    b->got_title = 1;
}

static gboolean on_load_failed(WebKitWebView *v, WebKitLoadEvent event, const char *uri,
                               GError *error, bridge *b)
{
    if (error->domain == WEBKIT_PLUGIN_ERROR && error->code == WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)
        settle_load(b);
    else if (!(error->domain == WEBKIT_NETWORK_ERROR &&
               error->code == WEBKIT_NETWORK_ERROR_CANCELLED))
        send_text(b, TYXWEB_REC_ERROR, error->message);
    /* No error page of the engine's own: the box goes back to the page before. */
    return TRUE;
}

static void on_resource_finished(WebKitWebResource *r, bridge *b)
{
    b->completed++;
    send_resources(b);
}

static void on_resource_failed(WebKitWebResource *r, GError *error, bridge *b)
{
    b->failed++;
    send_resources(b);
}

static void on_resource_started(WebKitWebView *v, WebKitWebResource *r, WebKitURIRequest *q,
                                bridge *b)
{
    b->resources++;
    g_signal_connect(r, "finished", G_CALLBACK(on_resource_finished), b);
    g_signal_connect(r, "failed", G_CALLBACK(on_resource_failed), b);
    send_resources(b);
}

/* A navigation to "tyx:" or "tyxmessage:" never takes place: its text, with
 * the escapes replaced but those of "/", goes to the application with the
 * address of the page it came from. */
static gboolean on_decide_policy(WebKitWebView *v, WebKitPolicyDecision *d,
                                 WebKitPolicyDecisionType type, bridge *b)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        /* What the view cannot show is not downloaded either. */
        WebKitResponsePolicyDecision *r = WEBKIT_RESPONSE_POLICY_DECISION(d);
        if (!webkit_response_policy_decision_is_mime_type_supported(r)) {
            webkit_policy_decision_ignore(d);
            return TRUE;
        }
        return FALSE;
    }
    WebKitNavigationAction *a = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(d));
    const char *uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(a));
    int flag = 0;
    const char *text = webtext_page_scheme(uri, &flag);
    if (!text) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
            set_file_access(b, uri);
        return FALSE;
    }
    char *unescaped = webtext_unescape_but_slash(text);
    record r = record_begin(TYXWEB_REC_LINK);
    record_number(&r, flag);
    record_string(&r, unescaped ? unescaped : text);
    record_string(&r, webkit_web_view_get_uri(v));
    record_send(b, &r);
    free(unescaped);
    webkit_policy_decision_ignore(d);
    return TRUE;
}

/* A page that opens a window replaces itself instead. */
static GtkWidget *on_create(WebKitWebView *v, WebKitNavigationAction *a, bridge *b)
{
    webkit_web_view_load_request(v, webkit_navigation_action_get_request(a));
    return NULL;
}

/* Items that would open another window or save a file, and back and forward,
 * which are the box's own. */
static int menu_drops(WebKitContextMenuAction action)
{
    switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
        return 1;
    default:
        return 0;
    }
}

static gboolean on_context_menu(WebKitWebView *v, WebKitContextMenu *menu, GdkEvent *e,
                                WebKitHitTestResult *hit, bridge *b)
{
    GList *items = g_list_copy(webkit_context_menu_get_items(menu));
    for (GList *i = items; i; i = i->next) {
        WebKitContextMenuItem *item = i->data;
        if (menu_drops(webkit_context_menu_item_get_stock_action(item)))
            webkit_context_menu_remove(menu, item);
    }
    g_list_free(items);
    /* Nothing left: no menu at all. */
    return webkit_context_menu_get_n_items(menu) == 0;
}

/* ---- find */

static void on_found(WebKitFindController *f, guint matches, bridge *b)
{
    /* Only a new search counts the matches; going on from one reports 1. */
    if (b->find_counting) {
        b->find_matches = matches > INT32_MAX ? INT32_MAX : (int)matches;
        b->find_counting = 0;
        if (b->find_pending_last)
            b->find_counter = b->find_matches;
        b->find_pending_last = 0;
    }
    if (b->find_counter > b->find_matches)
        b->find_counter = b->find_matches;
    send_found(b);
}

static void on_not_found(WebKitFindController *f, bridge *b)
{
    b->find_counter = b->find_matches = 0;
    b->find_pending_last = b->find_counting = 0;
    send_found(b);
}

/* A new search shows the first match (going forward) or the last (going
 * back); the same text again moves one match on or back, round the page. */
static void find(bridge *b, const char *text, int forward, int isnew)
{
    WebKitFindController *f = webkit_web_view_get_find_controller(b->view);
    if (isnew || !b->find_text || strcmp(b->find_text, text) != 0 || b->find_matches == 0) {
        g_free(b->find_text);
        b->find_text = g_strdup(text);
        guint32 options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
        if (!forward)
            options |= WEBKIT_FIND_OPTIONS_BACKWARDS;
        b->find_counter = 1;
        b->find_counting = 1;
        b->find_pending_last = !forward;
        webkit_find_controller_search(f, text, options, G_MAXUINT);
    } else if (forward) {
        b->find_counter = b->find_counter >= b->find_matches ? 1 : b->find_counter + 1;
        webkit_find_controller_search_next(f);
    } else {
        b->find_counter = b->find_counter <= 1 ? b->find_matches : b->find_counter - 1;
        webkit_find_controller_search_previous(f);
    }
}

/* ---- commands in */

static void set_scrolling(bridge *b, int on)
{
    webkit_user_content_manager_remove_all_style_sheets(b->content);
    if (!on)
        webkit_user_content_manager_add_style_sheet(
            b->content,
            webkit_user_style_sheet_new(k_noscroll, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                        WEBKIT_USER_STYLE_LEVEL_USER, NULL, NULL));
}

static void print_page(bridge *b)
{
    webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(b->view), TRUE);
    WebKitPrintOperation *p = webkit_print_operation_new(b->view);
    webkit_print_operation_run_dialog(p, NULL);
    g_object_unref(p);
}

/* The fields of a command, texts copied with a terminating zero. */
typedef struct {
    int count;
    char *text[3];
    int number[3];
} fields;

static void fields_free(fields *f)
{
    for (int i = 0; i < f->count; i++)
        g_free(f->text[i]);
    f->count = 0;
}

/* False when the fields do not fill the bytes exactly. */
static int read_fields(const unsigned char *p, size_t n, fields *out)
{
    out->count = 0;
    size_t i = 0;
    while (i < n) {
        if (n - i < 4 || out->count == 3)
            return 0;
        size_t len = (size_t)(unsigned)webtext_get32(p + i);
        i += 4;
        if (len > n - i)
            return 0;
        out->text[out->count] = g_strndup((const char *)(p + i), len);
        out->number[out->count] = len == 4 ? webtext_get32(p + i) : 0;
        out->count++;
        i += len;
    }
    return 1;
}

static gboolean quit_soon(gpointer data)
{
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

static void run_command(bridge *b, unsigned char *p, size_t n)
{
    fields f = {0};
    if (n < 1 || !read_fields(p + 1, n - 1, &f)) {
        fields_free(&f);
        return;
    }
    switch (p[0]) {
    case TYXWEB_CMD_LOAD:
        if (f.count == 2) {
            g_free(b->docfolder);
            b->docfolder = f.text[1][0] ? g_strdup(f.text[1]) : NULL;
            set_file_access(b, f.text[0]);
            b->got_title = 0;
            webkit_web_view_load_uri(b->view, f.text[0]);
        }
        break;
    case TYXWEB_CMD_RELOAD:
        webkit_web_view_reload(b->view);
        break;
    case TYXWEB_CMD_SCROLLBARS:
        if (f.count == 1)
            set_scrolling(b, f.number[0]);
        break;
    case TYXWEB_CMD_FIND:
        if (f.count == 3 && f.text[0][0])
            find(b, f.text[0], f.number[1], f.number[2]);
        break;
    case TYXWEB_CMD_BACK:
        webkit_web_view_go_back(b->view);
        break;
    case TYXWEB_CMD_FORWARD:
        webkit_web_view_go_forward(b->view);
        break;
    case TYXWEB_CMD_COPY:
        webkit_web_view_execute_editing_command(b->view, WEBKIT_EDITING_COMMAND_COPY);
        break;
    case TYXWEB_CMD_PRINT:
        print_page(b);
        break;
    case TYXWEB_CMD_QUIT:
        g_idle_add(quit_soon, NULL);
        break;
    }
    fields_free(&f);
}

static gboolean on_commands(gint fd, GIOCondition condition, gpointer data)
{
    bridge *b = data;
    unsigned char chunk[65536];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return G_SOURCE_CONTINUE;
    if (n <= 0) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    g_byte_array_append(b->input, chunk, (guint)n);
    while (b->input->len >= 4) {
        size_t len = (size_t)(unsigned)webtext_get32(b->input->data);
        if (len > TYXWEB_RECORD_MAX) {
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        }
        if (b->input->len - 4 < len)
            break;
        run_command(b, b->input->data + 4, len);
        g_byte_array_remove_range(b->input, 0, (guint)(len + 4));
    }
    return G_SOURCE_CONTINUE;
}

/* ---- start */

static WebKitWebView *make_view(bridge *b)
{
    b->content = webkit_user_content_manager_new();
    webkit_user_content_manager_add_script(
        b->content,
        webkit_user_script_new(k_script, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL));
    set_scrolling(b, 0);
    WebKitWebView *v = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(b->content));
    WebKitSettings *s = webkit_web_view_get_settings(v);
    webkit_settings_set_user_agent_with_application_details(s, "Safari", NULL);
    g_signal_connect(v, "load-changed", G_CALLBACK(on_load_changed), b);
    g_signal_connect(v, "notify::title", G_CALLBACK(on_title), b);
    g_signal_connect(v, "load-failed", G_CALLBACK(on_load_failed), b);
    g_signal_connect(v, "resource-load-started", G_CALLBACK(on_resource_started), b);
    g_signal_connect(v, "decide-policy", G_CALLBACK(on_decide_policy), b);
    g_signal_connect(v, "create", G_CALLBACK(on_create), b);
    g_signal_connect(v, "context-menu", G_CALLBACK(on_context_menu), b);
    WebKitFindController *f = webkit_web_view_get_find_controller(v);
    g_signal_connect(f, "found-text", G_CALLBACK(on_found), b);
    g_signal_connect(f, "failed-to-find-text", G_CALLBACK(on_not_found), b);
    return v;
}

static int parse_number(const char *text, long long *out)
{
    char *end = NULL;
    errno = 0;
    long long v = strtoll(text, &end, 0);
    if (errno || !end || *end || end == text || v < 0)
        return 0;
    *out = v;
    return 1;
}

int main(int argc, char **argv)
{
    long long host = 0, commands = -1, records = -1;
    if (argc != 4 || !parse_number(argv[1], &host) || !parse_number(argv[2], &commands) ||
        !parse_number(argv[3], &records) || commands > INT32_MAX || records > INT32_MAX) {
        static const char usage[] = "usage: tyxweb HOST-WINDOW COMMAND-FD RECORD-FD\n";
        (void)!write(2, usage, sizeof usage - 1);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    if (!gtk_init_check(NULL, NULL))
        return 1;
    bridge b;
    memset(&b, 0, sizeof b);
    b.commands = (int)commands;
    b.records = (int)records;
    b.input = g_byte_array_new();
    GtkWidget *plug = gtk_plug_new((Window)host);
    g_signal_connect(plug, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    b.view = make_view(&b);
    gtk_container_add(GTK_CONTAINER(plug), GTK_WIDGET(b.view));
    gtk_widget_show_all(plug);
    g_unix_fd_add(b.commands, G_IO_IN | G_IO_HUP | G_IO_ERR, on_commands, &b);
    gtk_main();
    return 0;
}
