/* Document tree: walking, building, copying and freeing. */
#include "ovml.h"

#include <stdlib.h>
#include <string.h>

char ovml_empty_string[1] = {0};

/* Compares addresses, not contents: an empty string that came from malloc is still freed. A string
   stored in a node or attribute must therefore be either heap memory or ovml_empty_string, never a
   literal. */
static void free_string(char *s)
{
    if (s != ovml_empty_string) {
        free(s);
    }
}

/* Looks at the text alone. A node that holds nothing but leading or trailing white space counts as
   empty, so the walkers that skip empty text pass over the blanks between child elements. */
static int text_is_empty(const ovml_content *node)
{
    return node->type == OVML_TEXT && node->u.text.text[0] == '\0';
}

/* --- walking ------------------------------------------------------------ */

int ovml_cont_type(const ovml_content *node)
{
    return node->type;
}

static ovml_content *skip_empty_text(ovml_content *node)
{
    while (node != NULL && text_is_empty(node)) {
        node = node->next;
    }
    return node;
}

/* Skips empty text nodes; ovml_cont_any_next returns them too. Code that must keep white space,
   such as a faithful writer, needs the other one. */
ovml_content *ovml_cont_next(const ovml_content *node)
{
    return skip_empty_text(node->next);
}

ovml_content *ovml_cont_any_next(const ovml_content *node)
{
    return node->next;
}

/* Names are compared by pointer, not by characters, so the caller must pass the very pointer that
   the elements carry; an equal string at another address finds nothing. A null name matches
   whichever element comes first. The search starts at the given node itself, and text nodes are
   passed over. */
static ovml_content *find_field(ovml_content *node, const char *name)
{
    for (; node != NULL; node = node->next) {
        if (node->type == OVML_ELEMENT && (name == NULL || node->u.elem.name == name)) {
            return node;
        }
    }
    return NULL;
}

/* Starts behind the given node, so passing each result back in visits the matching siblings one
   after another. */
ovml_content *ovml_cont_next_field(const ovml_content *node, const char *name)
{
    return find_field(node->next, name);
}

/* Reads the text part with no check of the node type, so the caller must know that this is a text
   node. The string still belongs to the node. The two white-space accessors and the element
   accessors below rely on the type in the same way. */
const char *ovml_text(const ovml_content *text)
{
    return text->u.text.text;
}

const char *ovml_leading_space(const ovml_content *text)
{
    return text->u.text.leading_space;
}

const char *ovml_trailing_space(const ovml_content *text)
{
    return text->u.text.trailing_space;
}

const char *ovml_elem_name(const ovml_content *elem)
{
    return elem->u.elem.name;
}

ovml_attribute *ovml_elem_attributes(const ovml_content *elem)
{
    return elem->u.elem.attributes;
}

/* May return null for an element that does have children, when all of them are empty text. */
ovml_content *ovml_elem_contents(const ovml_content *elem)
{
    return skip_empty_text(elem->u.elem.contents);
}

ovml_content *ovml_elem_any_contents(const ovml_content *elem)
{
    return elem->u.elem.contents;
}

ovml_content *ovml_elem_field(const ovml_content *elem, const char *name)
{
    return find_field(elem->u.elem.contents, name);
}

/* Sets the text even when there is no field, so the caller can read it without a check and tells a
   missing field from an empty one by the returned pointer. The first text child alone is used:
   where a comment splits the text into x and y, the result is x. The string is borrowed from the
   tree. */
static ovml_content *text_of_field(ovml_content *field, const char **text)
{
    *text = ovml_empty_string;
    if (field != NULL) {
        ovml_content *child = field->u.elem.contents;
        for (; child != NULL; child = child->next) {
            if (child->type == OVML_TEXT) {
                *text = child->u.text.text;
                break;
            }
        }
    }
    return field;
}

ovml_content *ovml_elem_text_field(const ovml_content *elem, const char *name,
                                   const char **text)
{
    return text_of_field(find_field(elem->u.elem.contents, name), text);
}

ovml_content *ovml_cont_next_text_field(const ovml_content *node, const char *name,
                                        const char **text)
{
    return text_of_field(find_field(node->next, name), text);
}

ovml_attribute *ovml_attr_next(const ovml_attribute *attr)
{
    return attr->next;
}

const char *ovml_attr_name(const ovml_attribute *attr)
{
    return attr->name;
}

const char *ovml_attr_value(const ovml_attribute *attr)
{
    return attr->value;
}

/* --- building ----------------------------------------------------------- */

ovml_attribute *ovml_new_attribute(const char *name, char *value, ovml_attribute *next)
{
    ovml_attribute *attr = malloc(sizeof *attr);
    if (attr != NULL) {
        attr->next = next;
        attr->name = name;
        attr->value = value;
    }
    return attr;
}

ovml_content *ovml_new_element(const char *name, ovml_attribute *attributes,
                               ovml_content *contents, ovml_content *next)
{
    ovml_content *elem = malloc(sizeof *elem);
    if (elem != NULL) {
        elem->type = OVML_ELEMENT;
        elem->next = next;
        elem->u.elem.name = name;
        elem->u.elem.attributes = attributes;
        /* Null here means that the end is not known yet, not that the list is empty; the functions
           that append then walk the list to find it. */
        elem->u.elem.last_attribute = NULL;
        elem->u.elem.contents = contents;
        elem->u.elem.last_content = NULL;
    }
    return elem;
}

ovml_content *ovml_new_text(char *text, ovml_content *next)
{
    ovml_content *node = malloc(sizeof *node);
    if (node != NULL) {
        node->type = OVML_TEXT;
        node->next = next;
        node->u.text.text = text;
        /* The shared empty string lets ovml_free_element treat all three strings alike. A caller
           may replace these pointers without freeing the old ones. */
        node->u.text.leading_space = ovml_empty_string;
        node->u.text.trailing_space = ovml_empty_string;
    }
    return node;
}

ovml_content *ovml_make_element(const char *name)
{
    return ovml_new_element(name, NULL, NULL, NULL);
}

ovml_content *ovml_new_text_field(const char *name, char *text, ovml_content *next)
{
    ovml_content *elem = ovml_new_element(name, NULL, NULL, next);
    if (elem != NULL) {
        elem->u.elem.contents = ovml_new_text(text, NULL);
    }
    return elem;
}

ovml_content *ovml_copy_text_field(const char *name, const char *text, ovml_content *next)
{
    /* The text is duplicated, so the caller keeps its own string and may pass a constant one. */
    char *copy = ovml_strdup(text);
    ovml_content *elem = ovml_new_element(name, NULL, NULL, next);
    if (elem == NULL) {
        free(copy);
        return NULL;
    }
    if (copy != NULL) {
        elem->u.elem.contents = ovml_new_text(copy, NULL);
        if (elem->u.elem.contents == NULL) {
            free(copy);
        }
    }
    return elem;
}

/* Appends in constant time once last_content is known; the first call on a list passed in
   ready-made walks to its end. The node must be single, with a null next: it is recorded as the
   end, so siblings behind it would be cut off by the following append. */
void ovml_add_content(ovml_content *elem, ovml_content *node)
{
    ovml_content *last = elem->u.elem.last_content;
    if (last == NULL) {
        last = elem->u.elem.contents;
        while (last != NULL && last->next != NULL) {
            last = last->next;
        }
    }
    if (last == NULL) {
        elem->u.elem.contents = node;
    } else {
        last->next = node;
    }
    elem->u.elem.last_content = node;
}

/* The element takes over the text on success; when the result is null it still belongs to the
   caller. */
ovml_content *ovml_add_text(ovml_content *elem, char *text)
{
    ovml_content *node = ovml_new_text(text, NULL);
    if (node != NULL) {
        ovml_add_content(elem, node);
    }
    return node;
}

ovml_content *ovml_add_field(ovml_content *elem, const char *name)
{
    ovml_content *field = ovml_make_element(name);
    if (field != NULL) {
        ovml_add_content(elem, field);
    }
    return field;
}

ovml_content *ovml_add_text_field(ovml_content *elem, const char *name, char *text)
{
    ovml_content *field = ovml_new_text_field(name, text, NULL);
    if (field != NULL) {
        ovml_add_content(elem, field);
    }
    return field;
}

/* Appends in the same way as ovml_add_content, so attributes keep the order in which they were
   added. Existing names are not searched: adding a name twice leaves two attributes. */
ovml_attribute *ovml_add_attribute(ovml_content *elem, const char *name, char *value)
{
    ovml_attribute *attr = ovml_new_attribute(name, value, NULL);
    if (attr == NULL) {
        return NULL;
    }
    ovml_attribute *last = elem->u.elem.last_attribute;
    if (last == NULL) {
        last = elem->u.elem.attributes;
        while (last != NULL && last->next != NULL) {
            last = last->next;
        }
    }
    if (last == NULL) {
        elem->u.elem.attributes = attr;
    } else {
        last->next = attr;
    }
    elem->u.elem.last_attribute = attr;
    return attr;
}

ovml_content *ovml_steal_elem_contents(ovml_content *elem)
{
    ovml_content *list = elem->u.elem.contents;
    elem->u.elem.contents = NULL;
    /* Must be cleared together with the contents, or the next append would hang its node onto the
       list that now belongs to the caller. */
    elem->u.elem.last_content = NULL;
    return list;
}

/* --- copying and freeing ------------------------------------------------ */

char *ovml_strdup(const char *s)
{
    /* One byte more than the length, so that memcpy also carries the terminating zero. */
    size_t n = strlen(s) + 1;
    char *copy = malloc(n);
    if (copy != NULL) {
        memcpy(copy, s, n);
    }
    return copy;
}

/* Values are duplicated, but the name pointers are shared with the source; that keeps find_field's
   kind of comparison by pointer valid for copies. */
static ovml_attribute *copy_attributes(const ovml_attribute *attr)
{
    ovml_attribute *first = NULL;
    ovml_attribute **tail = &first;
    for (; attr != NULL; attr = attr->next) {
        char *value = ovml_strdup(attr->value);
        ovml_attribute *copy = value ? ovml_new_attribute(attr->name, value, NULL) : NULL;
        if (copy == NULL) {
            /* Out of memory ends the copied chain here. */
            free(value);
            break;
        }
        *tail = copy;
        /* The tail points at the link to be filled next, first the local head and then the next
           field of the newest copy, so the first attribute needs no special case. */
        tail = &copy->next;
    }
    return first;
}

/* Copies this node and everything below it, but not its siblings; the given next becomes the
   copy's successor. Element names are shared with the source, strings are duplicated. */
ovml_content *ovml_copy_content(const ovml_content *node, ovml_content *next)
{
    if (node->type == OVML_ELEMENT) {
        ovml_content *copy = ovml_new_element(node->u.elem.name, NULL, NULL, next);
        if (copy == NULL) {
            return NULL;
        }
        copy->u.elem.attributes = copy_attributes(node->u.elem.attributes);
        /* ovml_copy_contents returns null for an empty list as well as for a failure, so it is
           called only when there is something to copy; null then has one meaning. */
        if (node->u.elem.contents != NULL) {
            copy->u.elem.contents = ovml_copy_contents(node->u.elem.contents);
            if (copy->u.elem.contents == NULL) {
                /* ovml_free_element also frees all following siblings. Without this cut it would
                   free the caller's chain behind the copy. */
                copy->next = NULL;
                ovml_free_element(copy);
                return NULL;
            }
        }
        return copy;
    }
    if (node->type == OVML_TEXT) {
        char *text = ovml_strdup(node->u.text.text);
        char *leading = ovml_strdup(node->u.text.leading_space);
        char *trailing = ovml_strdup(node->u.text.trailing_space);
        ovml_content *copy = NULL;
        if (text != NULL && leading != NULL && trailing != NULL) {
            copy = ovml_new_text(text, next);
        }
        if (copy == NULL) {
            /* Some of the three may be null here, which free accepts. */
            free(text);
            free(leading);
            free(trailing);
            return NULL;
        }
        copy->u.text.leading_space = leading;
        copy->u.text.trailing_space = trailing;
        return copy;
    }
    abort(); /* a node of no known kind: the tree is corrupt */
}

ovml_content *ovml_copy_contents(const ovml_content *node)
{
    /* Siblings are copied front to back with a tail pointer, so a long
     * sibling list costs no stack; only nesting recurses. */
    ovml_content *first = NULL;
    ovml_content *last = NULL;
    for (; node != NULL; node = node->next) {
        ovml_content *copy = ovml_copy_content(node, NULL);
        if (copy == NULL) {
            /* Frees the whole list copied so far, since the copies are already linked to one
               another. */
            ovml_free_element(first);
            return NULL;
        }
        if (last == NULL) {
            first = copy;
        } else {
            last->next = copy;
        }
        last = copy;
    }
    return first;
}

/* Frees the node, all its following siblings and everything below them. To free one node out of a
   list, unlink it and clear its next first. Element and attribute names are left alone. */
void ovml_free_element(ovml_content *node)
{
    if (node == NULL) {
        return;
    }
    /* Iterative: children are hung behind the end of the chain still to be
     * freed, so no depth of nesting can exhaust the stack. */
    ovml_content *last = node;
    while (last->next != NULL) {
        last = last->next;
    }
    while (node != NULL) {
        if (node->type == OVML_TEXT) {
            free_string(node->u.text.text);
            free_string(node->u.text.leading_space);
            free_string(node->u.text.trailing_space);
        } else if (node->type == OVML_ELEMENT) {
            ovml_attribute *attr = node->u.elem.attributes;
            while (attr != NULL) {
                ovml_attribute *next = attr->next;
                free_string(attr->value);
                free(attr);
                attr = next;
            }
            ovml_content *child = node->u.elem.contents;
            if (child != NULL) {
                /* Say r has the children a and b: r's next becomes a, and last moves on to b, so
                   the loop frees r, a and b in turn. Since last only moves forward, finding the
                   ends costs one pass over the nodes in total. */
                last->next = child;
                last = child;
                while (last->next != NULL) {
                    last = last->next;
                }
            }
        } else {
            abort(); /* a node of no known kind: the tree is corrupt */
        }
        /* Read only now, because hanging the children may just have changed it: for the last node
           of the chain, next is now its first child. */
        ovml_content *next = node->next;
        free(node);
        node = next;
    }
}
