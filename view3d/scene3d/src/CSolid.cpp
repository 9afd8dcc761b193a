/*
 * Makes a solid's owned parts and keeps every copy owning its own. The constructor always
 * allocates the colour and first point, a second point when HasSecondPoint accepts the kind, a
 * third point for kind 11 and the text for kind 1. Copy construction and assignment duplicate each
 * part through CopyFrom, and Free deletes all parts and nulls the pointers.
 */
#include "helm/scene3d/CSolid.h"

namespace {

tag_S_Vertex* vertex(float x, float y, float z)
{
    auto* v = new tag_S_Vertex;
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}

template <class T>
T* copy_of(const T* p)
{
    // A null part stays null, so a copy lacks exactly the parts the source lacks.
    return p ? new T(*p) : nullptr;
}

}  // namespace

CSolid::CSolid(unsigned char kind, long id, COLORREF colour, float size, float x1, float z1, float y1, CString text,
               bool fontChoice, float top, float x2, float z2, float y2, float x3, float z3, float y3)
    : m_id(id), m_kind(kind), m_size(size), m_top(top)
{
    m_colour = new CRgbColor(CRgbColor::FromColorRef(colour, 1.0f));
    // Points are passed as x, z, y and stored as x, y, z.
    m_first = vertex(x1, y1, z1);
    if (HasSecondPoint(kind))
        m_second = vertex(x2, y2, z2);
    if (kind == 11)
        m_third = vertex(x3, y3, z3);
    if (kind == 1) {
        m_text = new CString(text);
        m_fontChoice = fontChoice;
    }
}

CSolid::~CSolid() { Free(); }

// A solid owns what it points at, so a copy gets its own: two solids never
// free the same colour, point or text.
CSolid::CSolid(const CSolid& other) { CopyFrom(other); }

CSolid& CSolid::operator=(const CSolid& other)
{
    // Without this check Free would delete the parts CopyFrom then reads.
    if (this != &other) {
        Free();
        CopyFrom(other);
    }
    return *this;
}

void CSolid::CopyFrom(const CSolid& other)
{
    m_id = other.m_id;
    m_kind = other.m_kind;
    m_size = other.m_size;
    m_top = other.m_top;
    m_fontChoice = other.m_fontChoice;
    m_colour = copy_of(other.m_colour);
    m_first = copy_of(other.m_first);
    m_second = copy_of(other.m_second);
    m_third = copy_of(other.m_third);
    m_text = copy_of(other.m_text);
}

void CSolid::Free()
{
    delete m_colour;
    delete m_first;
    delete m_second;
    delete m_third;
    delete m_text;
    // Nulling the pointers means a later Free, such as the destructor's, deletes nothing twice.
    m_colour = nullptr;
    m_first = m_second = m_third = nullptr;
    m_text = nullptr;
}
