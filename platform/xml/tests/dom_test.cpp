// The document object model on libxml2: a document made by class id,
// built, saved and loaded back byte for byte; selections by path as a
// table; the tree's edits and their refusals; load and save failures with
// their place and reason.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "helm/kernel/files.h"
#include "helm/xml/dom.h"

#include <string>
#include <vector>

#include "helm/test/read_only.h"
#include "helm/test/support.h"

namespace {

using helm::com::Bstr;
using helm::com::ComPtr;
using helm::com::Variant;

// Every test document comes from the class id. EXPECT is used instead of ASSERT because gtest's
// fatal assertions only compile in functions returning void, so a failed creation returns an empty
// pointer.
ComPtr<IXMLDOMDocument> new_document()
{
    ComPtr<IXMLDOMDocument> doc;
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, doc.put_void()),
              S_OK);
    return doc;
}

// Wraps text as a string variant, both for setAttribute and for the path that load and save take;
// the typed builders below feed the save test's number and bool attributes.
Variant text_value(const char* text)
{
    Variant v;
    v.vt = VT_BSTR;
    v.bstrVal = helm::com::bstr_from_text(text);
    return v;
}

Variant int_value(long value)
{
    Variant v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

Variant double_value(double value)
{
    Variant v;
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

Variant bool_value(bool value)
{
    Variant v;
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1, which is why the saved file shows valid="-1".
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// Creates an element in doc and appends it under parent, which may be the document itself to make
// the root. The checks are EXPECTs, so the element is returned even when the append was refused.
ComPtr<IXMLDOMElement> add_element(IXMLDOMDocument* doc, IXMLDOMNode* parent, const char* name)
{
    ComPtr<IXMLDOMElement> element;
    EXPECT_EQ(doc->createElement(Bstr(name).get(), element.put()), S_OK);
    EXPECT_EQ(parent->appendChild(element.get(), nullptr), S_OK);
    return element;
}

// Reads an attribute as text and returns markers instead of failing: "<not an element>" for a null
// or non-element node, so an empty selection still compares, and "<missing>" for any getAttribute
// result but S_OK.
std::string attribute(IXMLDOMNode* node, const char* name)
{
    ComPtr<IXMLDOMElement> element;
    if (!node || FAILED(node->QueryInterface(IXMLDOMElement::iid, element.put_void())))
        return "<not an element>";
    Variant value;
    if (element->getAttribute(Bstr(name).get(), &value) != S_OK)
        return "<missing>";
    return helm::com::text_from_bstr(value.bstrVal);
}

// The result is ignored: an invalid path and a path with no match both leave the returned pointer
// empty, which the path table relies on.
ComPtr<IXMLDOMNode> single(IXMLDOMNode* context, const char* path)
{
    ComPtr<IXMLDOMNode> node;
    context->selectSingleNode(Bstr(path).get(), node.put());
    return node;
}

// -1 means selectNodes refused the path, which keeps it apart from 0, a valid path that matched
// nothing. length starts at -1, so a failing get_length also reads as -1.
long count(IXMLDOMNode* context, const char* path)
{
    ComPtr<IXMLDOMNodeList> list;
    if (context->selectNodes(Bstr(path).get(), list.put()) != S_OK)
        return -1;
    long length = -1;
    list->get_length(&length);
    return length;
}

Variant path_value(const std::string& path)
{
    return text_value(path.c_str());
}

struct ErrorReport {
    long code = 0, line = 0, column = 0;
    std::string url, reason;
};

ErrorReport last_error(IXMLDOMDocument* doc)
{
    ComPtr<IXMLDOMParseError> error;
    EXPECT_EQ(doc->get_parseError(error.put()), S_OK);
    ErrorReport r;
    Bstr url, reason;
    error->get_errorCode(&r.code);
    error->get_line(&r.line);
    error->get_linepos(&r.column);
    error->get_url(url.put());
    error->get_reason(reason.put());
    r.url = url.text();
    r.reason = reason.text();
    return r;
}

// A document with a declaration, typed attributes and a name that only
// Windows-1252 spells, saved and loaded back.
TEST(Dom, SavesTheDeclaredEncodingAndLoadsEveryValueBack)
{
    helm::test::TempDir dir;
    const std::string file = dir.file("doc.xml");
    auto doc = new_document();
    // The declaration is built as an ordinary processing instruction named xml, and its encoding
    // decides the bytes that the save writes.
    ComPtr<IXMLDOMProcessingInstruction> pi;
    ASSERT_EQ(doc->createProcessingInstruction(Bstr("xml").get(), Bstr("version='1.0' encoding='ISO-8859-1'").get(),
                                               pi.put()),
              S_OK);
    ASSERT_EQ(doc->appendChild(pi.get(), nullptr), S_OK);
    auto root = add_element(doc.get(), doc.get(), "geometry");
    // The name mixes high bytes, among them \x80, which the declared ISO-8859-1 cannot hold, with
    // characters that markup must escape.
    ASSERT_EQ(root->setAttribute(Bstr("name").get(), text_value("Navire \xE9t\xE9 90\xB0 \x80 & <\"quoted\">")), S_OK);
    auto mobile = add_element(doc.get(), root.get(), "mobile");
    ASSERT_EQ(mobile->setAttribute(Bstr("ID").get(), int_value(-12)), S_OK);
    ASSERT_EQ(mobile->setAttribute(Bstr("offsetX").get(), double_value(0.125)), S_OK);
    ASSERT_EQ(mobile->setAttribute(Bstr("offsetY").get(), double_value(-1234.5678901)), S_OK);
    ASSERT_EQ(mobile->setAttribute(Bstr("valid").get(), bool_value(true)), S_OK);
    ASSERT_EQ(doc->save(path_value(file)), S_OK);

    const std::string bytes = helm::test::read_file(file);
    // rfind at position 0 checks that the file starts with the declaration, rewritten with double
    // quotes and followed by a CRLF before the root.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<geometry", 0), 0u) << bytes;
    // Bytes the encoding holds come out raw; \x80 becomes a numeric character reference; &, <, >
    // and the quotes become entities.
    EXPECT_NE(bytes.find("\xE9t\xE9 90\xB0 &#8364; &amp; &lt;&quot;quoted&quot;&gt;"), std::string::npos) << bytes;
    // Numbers keep every digit given, the bool is written as -1, and the empty element closes with
    // />.
    EXPECT_NE(bytes.find("<mobile ID=\"-12\" offsetX=\"0.125\" offsetY=\"-1234.5678901\" valid=\"-1\"/>\r\n"),
              std::string::npos)
        << bytes;
    // The first \r stands just before the first \n, so the first line ends with CRLF rather than a
    // bare LF.
    EXPECT_EQ(bytes.find('\n', 0) - 1, bytes.find('\r'));
    EXPECT_EQ(bytes.find("<?xml", 1), std::string::npos);  // one declaration

    auto back = new_document();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ASSERT_EQ(back->load(path_value(file), &loaded), S_OK);
    EXPECT_EQ(loaded, VARIANT_TRUE);
    auto found = single(back.get(), "/geometry");
    ASSERT_TRUE(found);
    EXPECT_EQ(attribute(found.get(), "name"), "Navire \xE9t\xE9 90\xB0 \x80 & <\"quoted\">");
    auto m = single(found.get(), "mobile[0]");
    ASSERT_TRUE(m);
    EXPECT_EQ(attribute(m.get(), "ID"), "-12");
    EXPECT_EQ(attribute(m.get(), "offsetY"), "-1234.5678901");
    EXPECT_EQ(attribute(m.get(), "missing"), "<missing>");
    Variant valid;
    ASSERT_EQ(m.query<IXMLDOMElement>()->getAttribute(Bstr("valid").get(), &valid), S_OK);
    // The attribute comes back as the string "-1"; converting it in place to VT_BOOL must give
    // VARIANT_TRUE.
    ASSERT_EQ(VariantChangeType(&valid, &valid, 0, VT_BOOL), S_OK);
    EXPECT_EQ(valid.boolVal, VARIANT_TRUE);

    // Saved again as loaded: the same bytes.
    const std::string again = dir.file("again.xml");
    ASSERT_EQ(back->save(path_value(again)), S_OK);
    // The load keeps enough of the file (declaration, encoding, escapes, CRLF) that a save writes
    // it back byte for byte.
    EXPECT_EQ(helm::test::read_file(again), bytes);
}

// Positions count from 0 among the elements of one name under one parent.
TEST(Dom, SelectsByPathFromTheDocumentOrAnElement)
{
    helm::test::TempDir dir;
    const std::string file = dir.file("tree.xml");
    // m0's children are e, x, e, so e[1] skips x; the comment between m0 and m1 takes no position.
    helm::test::write_file(file,
                           "<?xml version=\"1.0\"?>\r\n<g>\r\n"
                           " <m n=\"m0\"><e n=\"e00\"/><x/><e n=\"e01\"/></m>\r\n"
                           " <!-- a comment -->\r\n"
                           " <m n=\"m1\"><e n=\"e10\"><o n=\"o100\"/></e></m>\r\n"
                           " <m n=\"m2\"/>\r\n</g>\r\n");
    auto doc = new_document();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ASSERT_EQ(doc->load(path_value(file), &loaded), S_OK);
    auto m1 = single(doc.get(), "g/m[1]");
    ASSERT_TRUE(m1);
    struct {
        IXMLDOMNode* context;
        const char* path;
        long count;
        const char* first;  // n of the first node, null when none
    } cases[] = {
        {doc.get(), "g/m", 3, "m0"},
        {doc.get(), "/g/m", 3, "m0"},
        {doc.get(), "g/m[2]", 1, "m2"},
        {doc.get(), "g/m[3]", 0, nullptr},
        {doc.get(), "g/m/e", 3, "e00"},
        {doc.get(), "g/m[0]/e[1]", 1, "e01"},
        {doc.get(), "g/m[1]/e[0]/o", 1, "o100"},
        {doc.get(), "g/m/e[0]", 2, "e00"},  // the first of each parent
        {doc.get(), "m", 0, nullptr},
        {doc.get(), "g/M", 0, nullptr},  // names are case-sensitive
        {m1.get(), "e", 1, "e10"},
        {m1.get(), "e[0]/o[0]", 1, "o100"},
        {m1.get(), "/g/m[0]", 1, "m0"},  // absolute from any node
        {m1.get(), "g", 0, nullptr},
    };
    // Each row checks both selectors: selectNodes for the count, and selectSingleNode for the
    // first match, or for no node at all when first is null.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(count(c.context, c.path), c.count);
        auto node = single(c.context, c.path);
        if (c.first)
            EXPECT_EQ(attribute(node.get(), "n"), c.first);
        else
            EXPECT_FALSE(node);
    }
    // Both selectors must refuse every path in this list with E_INVALIDARG, and the list pointer
    // must stay null instead of holding an empty list.
    for (const char* bad : {"", "/", "g/", "g//m", "g/m[", "g/m[]", "g/m[x]", "g/m[-1]", "g/m[0", "g m", "g/*",
                            "g/m[0][1]", "g/@n", "../g", "g/m[1234567890]"}) {
        SCOPED_TRACE(bad);
        ComPtr<IXMLDOMNode> node;
        EXPECT_EQ(doc->selectSingleNode(Bstr(bad).get(), node.put()), E_INVALIDARG);
        ComPtr<IXMLDOMNodeList> list;
        EXPECT_EQ(doc->selectNodes(Bstr(bad).get(), list.put()), E_INVALIDARG);
        EXPECT_FALSE(list);
    }
    ComPtr<IXMLDOMNodeList> list;
    ASSERT_EQ(doc->selectNodes(Bstr("g/m").get(), list.put()), S_OK);
    ComPtr<IXMLDOMNode> item;
    // Indexes outside 0 to length - 1, here 3 for three nodes and -1, give S_FALSE rather than an
    // error.
    EXPECT_EQ(list->get_item(3, item.put()), S_FALSE);
    EXPECT_EQ(list->get_item(-1, item.put()), S_FALSE);
    ASSERT_EQ(list->get_item(1, item.put()), S_OK);
    // Selecting the same node twice gives the same interface pointer, so pointer equality stands
    // for node identity.
    EXPECT_EQ(item.get(), m1.get());  // one object per node
}

TEST(Dom, InsertsMovesAndRemovesChildrenAndRefusesWhatCannotBe)
{
    auto doc = new_document();
    auto root = add_element(doc.get(), doc.get(), "r");
    auto a = add_element(doc.get(), root.get(), "c");
    auto b = add_element(doc.get(), root.get(), "c");
    a->setAttribute(Bstr("n").get(), text_value("a"));
    b->setAttribute(Bstr("n").get(), text_value("b"));
    ComPtr<IXMLDOMElement> c;
    ASSERT_EQ(doc->createElement(Bstr("c").get(), c.put()), S_OK);
    c->setAttribute(Bstr("n").get(), text_value("c"));
    // Lists the n attributes of root's c children in document order, selecting c[0], c[1] and so
    // on one at a time.
    const auto order = [&] {
        std::string names;
        for (long i = 0; i < count(root.get(), "c"); ++i)
            names += attribute(single(root.get(), ("c[" + std::to_string(i) + "]").c_str()).get(), "n");
        return names;
    };
    // insertBefore takes its reference node as a VT_UNKNOWN variant. AddRef gives punkVal a
    // reference of its own next to the one b holds. The variant is reused for the refusal further
    // down.
    Variant before;
    before.vt = VT_UNKNOWN;
    before.punkVal = b.get();
    b->AddRef();
    ComPtr<IXMLDOMNode> inserted;
    ASSERT_EQ(root->insertBefore(c.get(), before, inserted.put()), S_OK);
    EXPECT_EQ(inserted.get(), static_cast<IXMLDOMNode*>(c.get()));
    EXPECT_EQ(order(), "acb");
    // Appending a node that already has a parent moves it to the end rather than copying it.
    ASSERT_EQ(root->appendChild(a.get(), nullptr), S_OK);  // moves
    EXPECT_EQ(order(), "cba");
    ComPtr<IXMLDOMNode> removed;
    ASSERT_EQ(root->removeChild(b.get(), removed.put()), S_OK);
    EXPECT_EQ(order(), "ca");
    EXPECT_EQ(root->removeChild(b.get(), nullptr), E_INVALIDARG);  // no longer its child
    ComPtr<IXMLDOMNode> parent;
    EXPECT_EQ(b->get_parentNode(parent.put()), S_FALSE);
    ASSERT_EQ(a->get_parentNode(parent.put()), S_OK);
    EXPECT_EQ(parent.get(), static_cast<IXMLDOMNode*>(root.get()));
    ASSERT_EQ(root->get_parentNode(parent.put()), S_OK);
    EXPECT_EQ(parent.get(), static_cast<IXMLDOMNode*>(doc.get()));

    // Refused: a node of another document, an ancestor, a second root, a
    // reference that is not a child, names and texts XML cannot hold.
    auto other = new_document();
    ComPtr<IXMLDOMElement> foreign;
    ASSERT_EQ(other->createElement(Bstr("f").get(), foreign.put()), S_OK);
    EXPECT_EQ(root->appendChild(foreign.get(), nullptr), E_INVALIDARG);
    // a is a child of root, so putting root under a, or a under itself, would make a cycle.
    EXPECT_EQ(a->appendChild(root.get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(a->appendChild(a.get(), nullptr), E_INVALIDARG);
    ComPtr<IXMLDOMElement> second;
    ASSERT_EQ(doc->createElement(Bstr("second").get(), second.put()), S_OK);
    EXPECT_EQ(doc->appendChild(second.get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(root->insertBefore(second.get(), before, nullptr), E_INVALIDARG);  // b is gone from root
    ComPtr<IXMLDOMElement> refused;
    // Element names must be XML names, so a leading digit and an empty name are refused.
    EXPECT_EQ(doc->createElement(Bstr("1abc").get(), refused.put()), E_INVALIDARG);
    EXPECT_EQ(doc->createElement(Bstr("").get(), refused.put()), E_INVALIDARG);
    // An attribute name with a space is refused. So is a value holding a control character, and
    // the refused attribute is not set.
    EXPECT_EQ(a->setAttribute(Bstr("a b").get(), text_value("x")), E_INVALIDARG);
    EXPECT_EQ(a->setAttribute(Bstr("ctl").get(), text_value("bell\x07")), E_INVALIDARG);
    EXPECT_EQ(attribute(a.get(), "ctl"), "<missing>");
    ComPtr<IXMLDOMProcessingInstruction> pi;
    EXPECT_EQ(doc->createProcessingInstruction(Bstr("p").get(), Bstr("ends ?> early").get(), pi.put()), E_INVALIDARG);
}

// Nodes taken before a load stay usable (they belong to the old content);
// the document shows the new one.
TEST(Dom, NodesTakenBeforeALoadOutliveIt)
{
    helm::test::TempDir dir;
    helm::test::write_file(dir.file("new.xml"), "<new><n/></new>");
    auto doc = new_document();
    auto root = add_element(doc.get(), doc.get(), "old");
    auto child = add_element(doc.get(), root.get(), "child");
    // child is detached and loose was never attached before the load, so both belong only to the
    // old content.
    ComPtr<IXMLDOMElement> loose;
    ASSERT_EQ(doc->createElement(Bstr("loose").get(), loose.put()), S_OK);
    ASSERT_EQ(root->removeChild(child.get(), nullptr), S_OK);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ASSERT_EQ(doc->load(path_value(dir.file("new.xml")), &loaded), S_OK);
    EXPECT_EQ(count(doc.get(), "new/n"), 1);
    EXPECT_EQ(count(doc.get(), "old"), 0);
    // root still works as a node of the old content, so child can go back under it, though neither
    // shows in the document.
    EXPECT_EQ(root->appendChild(child.get(), nullptr), S_OK);  // within the old content
    EXPECT_EQ(count(root.get(), "child"), 1);
    // loose was created by the document before the load, so the document now treats it as foreign.
    EXPECT_EQ(doc->appendChild(loose.get(), nullptr), E_INVALIDARG);  // made for the old content
    ComPtr<IXMLDOMElement> element;
    ASSERT_EQ(doc->get_documentElement(element.put()), S_OK);
    Bstr name;
    element->get_tagName(name.put());
    EXPECT_EQ(name.text(), "new");
}

TEST(Dom, LoadFailuresTellWhereAndWhy)
{
    helm::test::TempDir dir;
    // good is well formed; truncated.xml keeps only its first half, so the markup stops before the
    // document ends.
    const std::string good = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<g a=\"1\">\r\n<m/>\r\n</g>\r\n";
    helm::test::write_file(dir.file("malformed.xml"), "<?xml version=\"1.0\"?>\r\n<g>\r\n  <m a=\"1\" a=\"2\"/>\r\n</g>\r\n");
    helm::test::write_file(dir.file("truncated.xml"), good.substr(0, good.size() / 2));
    helm::test::write_file(dir.file("empty.xml"), "");
    helm::test::write_file(dir.file("garbage.xml"), std::string("\x00\xFF\xFEzz", 5));
    // line is the least line the error may report, since a parser may report a later line such as
    // the end of input. reason must appear within the reported reason, and the empty one matches
    // any reason.
    struct {
        const char* file;
        long line;  // 0: the file itself
        const char* reason;
    } cases[] = {
        {"missing.xml", 0, "No such file"},
        {"malformed.xml", 3, "redefined"},
        {"truncated.xml", 1, ""},
        {"empty.xml", 1, ""},
        {"garbage.xml", 1, ""},
        {".", 0, "not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto doc = new_document();
        // The element added first shows that a failed load empties the content instead of keeping
        // the old tree.
        add_element(doc.get(), doc.get(), "before");
        VARIANT_BOOL loaded = VARIANT_TRUE;
        const std::string path = dir.file(c.file);
        // A failed load returns S_FALSE, not an error code; only the parse error tells where and
        // why.
        EXPECT_EQ(doc->load(path_value(path), &loaded), S_FALSE);
        EXPECT_EQ(loaded, VARIANT_FALSE);
        EXPECT_EQ(count(doc.get(), "before"), 0);  // the content is empty
        const ErrorReport error = last_error(doc.get());
        EXPECT_NE(error.code, 0);
        EXPECT_EQ(error.url, path);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
        EXPECT_FALSE(error.reason.empty());
        if (c.line) {
            EXPECT_GE(error.line, c.line);
            EXPECT_GT(error.column, 0);
        } else {
            EXPECT_EQ(error.line, 0);
        }
    }
    auto doc = new_document();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    helm::test::write_file(dir.file("good.xml"), good);
    ASSERT_EQ(doc->load(path_value(dir.file("good.xml")), &loaded), S_OK);
    EXPECT_EQ(last_error(doc.get()).code, 0);
    EXPECT_EQ(last_error(doc.get()).reason, "");
    Variant number = int_value(3);
    EXPECT_EQ(doc->load(number, &loaded), E_INVALIDARG);
}

TEST(Dom, SaveFailuresLeaveTheOldFileAndTellWhy)
{
    helm::test::TempDir dir;
    const std::string folder = dir.file("locked");
    // The file sits in a folder of its own, so that both the file and the folder can be made
    // read-only.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/doc.xml";
    helm::test::write_file(file, "<old/>");
    auto doc = new_document();
    add_element(doc.get(), doc.get(), "new");
    {
        // The guards live only inside this block. When holds() is false this user can write
        // regardless, and the refusal cannot be tested.
        helm::test::ReadOnly locked_file(file), locked_folder(folder);
        ASSERT_TRUE(locked_file.holds() && locked_folder.holds()) << "nothing keeps this user from writing";
        EXPECT_EQ(doc->save(path_value(file)), E_ACCESSDENIED);
    }
    const ErrorReport error = last_error(doc.get());
    EXPECT_EQ(error.url, file);
    EXPECT_NE(error.reason.find("cannot write the file"), std::string::npos) << error.reason;
    // The refused save left the old bytes in place.
    EXPECT_EQ(helm::test::read_file(file), "<old/>");
    // A missing directory gives the Win32 path-not-found code wrapped as an HRESULT, not access
    // denied.
    EXPECT_EQ(doc->save(path_value(dir.file("no/such/dir/doc.xml"))), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));

    // An encoding nobody knows is refused before any file is touched.
    ComPtr<IXMLDOMProcessingInstruction> pi;
    ASSERT_EQ(doc->createProcessingInstruction(Bstr("xml").get(), Bstr("version='1.0' encoding='NO-SUCH'").get(),
                                               pi.put()),
              S_OK);
    // The declaration must come first, so it goes before the current first child, the new element;
    // detach hands the pointer's reference to the variant.
    ComPtr<IXMLDOMNode> first;
    doc->get_firstChild(first.put());
    Variant before;
    before.vt = VT_UNKNOWN;
    before.punkVal = first.detach();
    ASSERT_EQ(doc->insertBefore(pi.get(), before, nullptr), S_OK);
    // The unknown encoding makes the save fail with E_FAIL. The reason names the encoding, and
    // enc.xml is never created.
    EXPECT_EQ(doc->save(path_value(dir.file("enc.xml"))), E_FAIL);
    EXPECT_NE(last_error(doc.get()).reason.find("NO-SUCH"), std::string::npos);
    EXPECT_EQ(GetFileAttributes(dir.file("enc.xml").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
