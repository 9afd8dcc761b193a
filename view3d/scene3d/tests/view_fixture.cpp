/*
 * Builds the views that the scene tests work on and the meshes they add to them. make_view
 * registers the host class once, opens a top-level window 20 pixels larger each way, and sets the
 * view's options before creating it as child 100 at (10, 10). TearDown undoes this in reverse:
 * first the view, then the scripts it was given, and the host window last. frame() asks for a
 * repaint without erase and then snapshots the view's window. Cube and Square fill their points
 * through point(), which keeps the height in depth and z in y, and they split each face into two
 * triangles.
 */
#include "view_fixture.h"

namespace scene_test {

void ViewTest::make_view(int width, int height, unsigned char mode)
{
    WNDCLASS wc{};
    // Registered only once per process, so later views reuse the class.
    if (!GetClassInfo(nullptr, "Scene3dTestHost", &wc)) {
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = "Scene3dTestHost";
        RegisterClass(&wc);
    }
    m_top = CreateWindowEx(0, "Scene3dTestHost", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width + 20,
                           height + 20, nullptr, nullptr, nullptr, nullptr);
    m_view = std::make_unique<TestView>();
    m_view->SetSceneOption("", mode, nullptr, true);
    ASSERT_TRUE(m_view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, width, height, m_top,
                                 reinterpret_cast<HMENU>(100)));
    // Pumped so the messages from creation are handled before the test goes on.
    helm::user::testing::pump_until_idle();
}

void ViewTest::TearDown()
{
    m_view.reset();
    m_scripts.clear();
    if (m_top)
        DestroyWindow(m_top);
    helm::user::testing::pump_until_idle();
}

std::shared_ptr<helm::gdi::Surface> ViewTest::frame()
{
    m_view->Invalidate(FALSE);
    return helm::user::snapshot_window(m_view->m_hWnd);
}

void ViewTest::face_front()
{
    tag_S_Attitude a{};
    m_view->AttitudeGet(&a);
    a.modelRotX = 0;
    a.modelRotY = 0;
    a.eyeTraY = 0;
    m_view->AttitudeSet(&a);
}

void ViewTest::add_bounds(float half)
{
    auto script = std::make_unique<CScript>();
    long id = 0;
    for (float x : {-half, half})
        for (float z : {-half, half})
            script->m_solids.SetAtGrow(script->m_solids.GetSize(), new CSolid(2, id++, RGB(0, 0, 0), 0, x, z, 0));
    m_view->AddSceneItem(script.get(), true, true, true, true);
    // Kept alive here, since the view was given only the raw pointer.
    m_scripts.push_back(std::move(script));
}

int brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

tag_S_DefLut one_colour(COLORREF colour, float alpha)
{
    tag_S_DefLut lut{};
    for (COLORREF& c : lut.colours)
        c = colour;
    lut.first = 0;
    lut.second = 1;
    lut.range = 1;
    lut.clamp = TRUE;
    lut.alpha = alpha;
    return lut;
}

namespace {

tag_S_PointGeo point(double x, double height, double z)
{
    tag_S_PointGeo p{};
    p.x = x;
    p.y = z;
    p.depth = height;
    p.valid = true;
    return p;
}

}  // namespace

Cube::Cube(float size, COLORREF colour, float alpha, float shift_z)
{
    const float h = size / 2;
    for (int i = 0; i < 8; ++i)
        points[i] = point(i & 1 ? h : -h, i & 2 ? h : -h, (i & 4 ? h : -h) + shift_z);
    // Faces as corners counter-clockwise from outside: -x, +x, -y, +y, -z, +z.
    const unsigned faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (int f = 0; f < 6; ++f) {
        // Each quad a, b, c, d becomes the triangles a, b, c and a, c, d, which keeps its winding.
        triangles[2 * f] = {{faces[f][0], faces[f][1], faces[f][2]}};
        triangles[2 * f + 1] = {{faces[f][0], faces[f][2], faces[f][3]}};
    }
    set(colour, alpha);
}

Square::Square(float half, float height, COLORREF colour, float alpha)
{
    points[0] = point(-half, height, -half);
    points[1] = point(half, height, -half);
    points[2] = point(half, height, half);
    points[3] = point(-half, height, half);
    // Counter-clockwise seen from above (+y): x to the right, z towards the viewer.
    triangles[0] = {{0, 3, 2}};
    triangles[1] = {{0, 2, 1}};
    set(colour, alpha);
}

namespace {

LRESULT CALLBACK receiver_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The attitude records (command 15) belong to the receiver.
    if (message == WM_COMMAND && LOWORD(wParam) == 15 && lParam)
        delete reinterpret_cast<tag_S_Attitude*>(lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

HWND make_receiver()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = receiver_proc;
    wc.lpszClassName = "Scene3dReceiver";
    RegisterClass(&wc);
    // No WS_VISIBLE, so it stays hidden.
    return CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace scene_test
