/* The records the application and its web-view program ("tyxweb") send each
 * other over two pipes, one each way. Plain C: the program includes it too.
 *
 * A record is a 4-byte little-endian length, then that many bytes: one kind
 * byte, then fields, each a 4-byte little-endian length and its bytes. Texts
 * are UTF-8 without a terminating zero; a number is a field of 4 bytes, a
 * little-endian signed 32-bit integer. A record longer than
 * TYXWEB_RECORD_MAX, or whose fields do not fill it exactly, is bad: the
 * reader stops reading the pipe.
 */
#ifndef TYX_DOCS_WEBPROTOCOL_H
#define TYX_DOCS_WEBPROTOCOL_H

#define TYXWEB_RECORD_MAX (8 * 1024 * 1024)

/* From the application to the program. */
enum {
    TYXWEB_CMD_LOAD = 'U',       /* text: the address to load; text: the documentation
                                    folder (a real path) it lies in, or empty: a file page
                                    inside it may read the files beside it */
    TYXWEB_CMD_RELOAD = 'R',     /* nothing */
    TYXWEB_CMD_SCROLLBARS = 'S', /* number: 0 no scrolling, else scrolling */
    TYXWEB_CMD_FIND = 'F',       /* text, number: 1 forward or 0 backward, number: new search */
    TYXWEB_CMD_BACK = 'B',       /* nothing */
    TYXWEB_CMD_FORWARD = 'W',    /* nothing */
    TYXWEB_CMD_COPY = 'C',       /* nothing: the selection to the clipboard */
    TYXWEB_CMD_PRINT = 'P',      /* nothing */
    TYXWEB_CMD_QUIT = 'Q'        /* nothing */
};

/* From the program to the application. */
enum {
    TYXWEB_REC_TITLE = 'T',    /* text: the main frame's title */
    TYXWEB_REC_HISTORY = 'H',  /* text: the address the main frame shows */
    TYXWEB_REC_ERROR = 'E',    /* text: why a load failed */
    TYXWEB_REC_RESOURCE = 'S', /* numbers: requested, finished, failed */
    TYXWEB_REC_LINK = 'L',     /* number: 1 "tyxmessage:", 0 "tyx:"; text after the scheme;
                                  text: the main frame's address when the link was followed */
    TYXWEB_REC_FOUND = 'F'     /* numbers: the match now shown (from 1; 0 none), matches */
};

#endif
