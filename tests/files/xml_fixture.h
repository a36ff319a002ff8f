// Shared helpers of the XML tests: a document made and freed per test, and
// the children of a node by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/xml/xmltree_internal.h"
#include "kernel/console/consolecapture.h"
#include "support/start.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

class XmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        console_takerows();
        doc = xmltree_document_new();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override
    {
        if (doc)
            object_free(doc);
        console_takerows();
    }
    t_xmltree_node *element(const char *tag)
    {
        return &xmltree_document_createelement(doc, gensym(tag))->e_node;
    }
    t_xmltree_node *node() { return &doc->d_node; }
    // The node names of the children, in order, walking the sibling links.
    static std::vector<std::string> names(t_xmltree_node *x)
    {
        std::vector<std::string> out;
        for (t_xmltree_node *c = x->n_firstchild; c; c = c->n_nextsibling)
            out.push_back(c->n_name->s_name);
        return out;
    }
    // The same, walking back from the last child.
    static std::vector<std::string> names_back(t_xmltree_node *x)
    {
        std::vector<std::string> out;
        for (t_xmltree_node *c = x->n_lastchild; c; c = c->n_previoussibling)
            out.insert(out.begin(), c->n_name->s_name);
        return out;
    }
    static std::string text_of(t_xmltree_node *x)
    {
        auto *c = reinterpret_cast<t_xmltree_charnode *>(x);
        return c && c->c_text ? c->c_text : "";
    }
    t_xmltree_document *doc = nullptr;
};
