/*
 * Checks that OpenGL drawing ends up in a pixmap. The Pre call hands out a device and a context,
 * drawing goes to whatever context is current, Flush copies the result so far into the pixmap, and
 * the Post call takes the context back and delivers the rest. Pixmaps without direct colour must
 * be turned away with a diagnostic and no context.
 */
#include "pixmap/gl_pixmap_context.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include "pixmap/win_pixmap.h"
#include "pixmap/win_pixmap_utils.h"
#include "platform/gl/gl_offscreen.h"
#include "support/errors.h"

namespace {

// Looks an OpenGL entry point up by name at run time. The cast is unchecked, so `Function` must
// match the real signature of the named procedure.
template <typename Function>
Function Gl(const char* name) {
    return reinterpret_cast<Function>(platform::GlOffscreen::Procedure(name));
}

/// Clears the lower left `width` x `height` pixels of what is current to opaque blue.
void ClearCorner(int width, int height) {
    // glClear ignores the viewport but obeys the scissor box, so the box is what limits the clear
    // to a corner.
    Gl<void (*)(GLenum)>("glEnable")(GL_SCISSOR_TEST);
    Gl<void (*)(GLint, GLint, GLsizei, GLsizei)>("glScissor")(0, 0, width, height);
    Gl<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glClearColor")(0, 0, 1, 1);
    Gl<void (*)(GLbitfield)>("glClear")(GL_COLOR_BUFFER_BIT);
}

TEST(PixmapGLContext, DrawsIntoThePixmapAtEachFlushAndAtTheEnd) {
    ASSERT_TRUE(platform::GlOffscreen::IsAvailable());
    for (const int depth : {24, 32}) {
        WinPIPixmap pixmap(20, 10, depth);
        for (int y = 0; y < 10; ++y) {
            // Red holds the column, so a pixel left alone can be told from its neighbours.
            for (int x = 0; x < 20; ++x)
                pixmap.SetRGB(pixmap.RowOfLine(y), x, {static_cast<std::uint8_t>(x), 9, 9});
        }
        const WinPIPixmapUtils utils;
        PIPixmap* device = nullptr;
        std::unique_ptr<PixmapGLContext> context;
        ASSERT_TRUE(utils.PreOpenGLDrawToPixmap(pixmap, device, context));
        EXPECT_EQ(device, &pixmap);
        ClearCorner(4, 3);
        context->Flush();
        // OpenGL's first rows are the bottom of the picture.
        EXPECT_EQ(pixmap.GetRGB(pixmap.RowOfLine(9), 0), (PixelColor{0, 0, 255})) << depth;
        EXPECT_EQ(pixmap.GetRGB(pixmap.RowOfLine(7), 3), (PixelColor{0, 0, 255})) << depth;
        EXPECT_EQ(pixmap.GetRGB(pixmap.RowOfLine(6), 3), (PixelColor{3, 9, 9})) << depth;
        EXPECT_EQ(pixmap.GetRGB(pixmap.RowOfLine(9), 4), (PixelColor{4, 9, 9})) << depth;

        ClearCorner(20, 10);
        // There is no Flush after the second clear, so the Post call itself has to bring the
        // pixels over.
        EXPECT_TRUE(utils.PostOpenGLDrawToPixmap(pixmap, device, std::move(context)));
        EXPECT_EQ(pixmap.GetRGB(pixmap.RowOfLine(0), 19), (PixelColor{0, 0, 255})) << depth;
    }
}

TEST(PixmapGLContext, OnlyDirectColourGetsAContext) {
    test::CapturedDiagnostics diagnostics;
    const WinPIPixmapUtils utils;
    WinPIPixmap indexed(kInBitmap, 4, 4, 8);
    PIPixmap* device = nullptr;
    std::unique_ptr<PixmapGLContext> context;
    EXPECT_FALSE(utils.PreOpenGLDrawToPixmap(indexed, device, context));
    EXPECT_EQ(context, nullptr);
    EXPECT_FALSE(utils.PreOpenGLDrawToWindow(nullptr, device, context));
    EXPECT_FALSE(utils.PostOpenGLDrawToPixmap(indexed, nullptr, nullptr));
    // Three calls failed but two messages are expected: the refusal of a null window is silent.
    EXPECT_EQ(diagnostics.Text(),
              "PreOpenGLDrawToPixmap::ChoosePixelFormat Failed.\nPostOpenGLDrawToPixmap::wglDeleteContext "
              "Failed.\n");

    WinPIPixmap client(kInBitmap, 4, 4, 32);
    EXPECT_TRUE(utils.PreOpenGLDrawToWindow(&client, device, context));
    EXPECT_TRUE(utils.PostOpenGLDrawToWindow(&client, device, std::move(context)));
}

}  // namespace
