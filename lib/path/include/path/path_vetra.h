/* The C interface of the plug-in path_vetra: the graph operations for
 * integer vertices, exported under these names and nothing else.
 *
 * Status codes. Every operation that can fail returns an int status:
 *   PATH_VETRA_OK         the operation returned normally;
 *   PATH_VETRA_NOT_FOUND  the operation raised the not-found exception
 *                         (check_path always does);
 *   PATH_VETRA_NO_MEMORY  memory ran out; nothing was changed;
 *   PATH_VETRA_FAILURE    any other exception (not raised by this version);
 *   PATH_VETRA_NULL_GRAPH the graph argument was null; nothing was done.
 * No exception ever crosses this interface.
 *
 * Null. A null list handle stands for the empty list wherever a list is
 * read, and a null graph reads as a graph with no vertices and no edges.
 * The operations that return a status (add_vertex, add_edge, check_path)
 * refuse a null graph with PATH_VETRA_NULL_GRAPH. The first entry of an
 * empty (or null) edge list reads as vertex 0 with empty lists.
 *
 * Lists. path_vetra_vertices, path_vetra_edges, path_vetra_assoc and the
 * edge-list accessors give handles to persistent lists: a handle keeps the
 * contents it had when it was made, whatever later updates do to the graph,
 * and stays valid after the graph is freed. Every handle returned by a
 * function of this interface belongs to the caller and is released with
 * the matching _free function (freeing a null handle does nothing). A
 * function that returns a handle returns null when memory runs out.
 * Freeing a graph or a handle never needs memory, and running out of memory
 * never ends the process, on any thread and at any call.
 *
 * A graph and its handles may be used by one thread at a time; handles to
 * lists of one graph may be freed from any thread. */
#ifndef PATH_PATH_VETRA_H
#define PATH_PATH_VETRA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PATH_VETRA_OK = 0,
  PATH_VETRA_NOT_FOUND = 1,
  PATH_VETRA_NO_MEMORY = 2,
  PATH_VETRA_FAILURE = 3,
  PATH_VETRA_NULL_GRAPH = 4
};

/** A graph over 64-bit integer vertices. */
typedef struct path_vetra_graph path_vetra_graph;
/** A list of vertices, most recent first. */
typedef struct path_vetra_vlist path_vetra_vlist;
/** A list of (vertex, successor list) entries, most recent first. */
typedef struct path_vetra_elist path_vetra_elist;

/** A fresh graph with no vertices and no edges, or null without memory. */
path_vetra_graph* path_vetra_empty(void);
/** Releases a graph (its list handles stay valid); null does nothing. */
void path_vetra_free(path_vetra_graph* g);

/** Puts v in front of the vertices. */
int path_vetra_add_vertex(int64_t v, path_vetra_graph* g);
/** Records a then b in front of the vertices and puts the entry
 * (a, b followed by the current successors of a) in front of the edges. */
int path_vetra_add_edge(int64_t a, int64_t b, path_vetra_graph* g);
/** Always PATH_VETRA_NOT_FOUND (PATH_VETRA_NULL_GRAPH for a null g),
 * leaving the graph and *result unchanged; on PATH_VETRA_OK it would have
 * stored the answer (0 or 1) in *result, unless result is null. */
int path_vetra_check_path(int64_t a, int64_t b, path_vetra_graph* g, int* result);
/** The successors held by the first entry of l whose vertex equals x, or
 * the empty list when there is none; null without memory. l may be null,
 * standing for the empty list. */
path_vetra_vlist* path_vetra_assoc(int64_t x, const path_vetra_elist* l);

/** The current vertex list of g (empty for null); null without memory. */
path_vetra_vlist* path_vetra_vertices(const path_vetra_graph* g);
/** The current edge list of g (empty for null); null without memory. */
path_vetra_elist* path_vetra_edges(const path_vetra_graph* g);

/** The number of vertices in l (0 for null). */
size_t path_vetra_vlist_length(const path_vetra_vlist* l);
/** Copies the first min(length, capacity) vertices of l into out, in list
 * order, and returns the length of l. A null out copies nothing. */
size_t path_vetra_vlist_copy(const path_vetra_vlist* l, int64_t* out, size_t capacity);
void path_vetra_vlist_free(path_vetra_vlist* l);

/** Whether l has no entries (true for null). */
int path_vetra_elist_is_empty(const path_vetra_elist* l);
/** The number of entries in l (0 for null). */
size_t path_vetra_elist_length(const path_vetra_elist* l);
/** The vertex of the first entry; 0 when l is empty or null. */
int64_t path_vetra_elist_key(const path_vetra_elist* l);
/** The successor list of the first entry, the empty list when l is empty
 * or null; null without memory. */
path_vetra_vlist* path_vetra_elist_succ(const path_vetra_elist* l);
/** The entries after the first, the empty list when l is empty or null;
 * null without memory. */
path_vetra_elist* path_vetra_elist_tail(const path_vetra_elist* l);
void path_vetra_elist_free(path_vetra_elist* l);

#ifdef __cplusplus
}
#endif

#endif /* PATH_PATH_VETRA_H */
