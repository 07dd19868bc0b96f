/*
 * Covers the path of a picture from JPEG bytes to the viewer on screen, and then the folder
 * picker. The JPEG samples are made in memory with libjpeg, so sizes and colours are known and the
 * data can be cut or altered at will. Viewer tests store those bytes in a temporary folder, load
 * them under a separate display name and compare the image geometry with the same fitting function
 * the decoder-independent test checks. Modal dialogs are answered by timers armed before the
 * blocking call.
 */
#include "TestSupport.h"

#include "framework/controls/JpegLoader.h"
#include "framework/folders/OpenDirDialogUnit.h"
#include "framework/folders/OpenDirFormUnit.h"
#include "framework/attachments/ShowPictureFormUnit.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// The sample layouts, with three, one and four components per pixel in that order.
enum class Space { Rgb, Gray, AdobeCmyk };

// A picture with a red left half and a blue right half (dark and light in
// grey), written with libjpeg's compressor.
QByteArray WriteJpeg(int width, int height, Space space = Space::Rgb, int quality = 95) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler must be in place before the compressor is created, because creation itself
    // can report errors. It is only pointed to, so err has to outlive c.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer and may replace it as the data grows. Pointer and size are
    // final only after jpeg_finish_compress.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    // The component count has to match the colour space named on the next line, since libjpeg
    // reads that many bytes per pixel from each row.
    c.input_components = space == Space::Gray ? 1 : space == Space::Rgb ? 3 : 4;
    c.in_color_space = space == Space::Gray ? JCS_GRAYSCALE : space == Space::Rgb ? JCS_RGB : JCS_CMYK;
    // The defaults are derived from the input colour space, so that is set first. Quality comes
    // afterwards, because the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    // One row serves the whole picture, since the colours change only from left to right.
    std::vector<unsigned char> row(size_t(width) * size_t(c.input_components));
    for (int x = 0; x < width; ++x) {
        unsigned char* p = row.data() + x * c.input_components;
        const bool left = x < width / 2;
        switch (space) {
        case Space::Rgb:
            p[0] = left ? 255 : 0, p[1] = 0, p[2] = left ? 0 : 255;
            break;
        case Space::Gray:
            p[0] = left ? 40 : 220;
            break;
        case Space::AdobeCmyk:
            // Inverted ink as Adobe writes it: red is C=0 M=Y=full K=0.
            p[0] = left ? 255 : 0, p[1] = left ? 0 : 255, p[2] = left ? 0 : 255, p[3] = 255;
            break;
        }
    }
    // jpeg_write_scanlines advances next_scanline itself, which is what ends the loop.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // QByteArray copies the bytes here, so the buffer can be released. It came from the C
    // allocator and therefore needs free, not delete.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// ASSERT leaves only this function, so a caller carries on after a failed open, with the failure
// recorded. The file is flushed and closed when f goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// JPEG is lossy, so each channel may differ by up to the tolerance, bounds included. With 40, an
// expected 255 accepts 215 and above.
bool Near(QRgb pixel, QColor expected, int tolerance = 40) {
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

}  // namespace

// ---- JPEG decoding -----------------------------------------------------------

TEST(JpegDecode, SmallPictureKeepsSizeAndColours) {
    const struct { Space space; QColor left, right; } cases[] = {
        {Space::Rgb, Qt::red, Qt::blue},
        {Space::Gray, QColor(40, 40, 40), QColor(220, 220, 220)},
        {Space::AdobeCmyk, Qt::red, Qt::cyan},
    };
    for (const auto& c : cases) {
        const QImage img = JpegLoader::DecodeJpeg(WriteJpeg(64, 48, c.space));
        ASSERT_EQ(img.size(), QSize(64, 48)) << int(c.space);
        // The samples at x = 8 and x = 56 lie well inside the two halves, away from the colour
        // change at x = 32 where compression blurs the edge.
        EXPECT_TRUE(Near(img.pixel(8, 24), c.left)) << int(c.space) << " " << std::hex << img.pixel(8, 24);
        EXPECT_TRUE(Near(img.pixel(56, 24), c.right)) << int(c.space) << " " << std::hex << img.pixel(56, 24);
    }
}

TEST(JpegDecode, ScaleDenominatorNeverShrinksBelowTheShownSize) {
    // The result is the largest reduction that still leaves at least the pixels shown. A 2000 by
    // 1000 picture in 800 by 600 is shown 800 wide: a half gives 1000, which is enough, but a
    // quarter gives 500, which would have to be enlarged. An empty fit asks for no reduction.
    const struct { QSize picture, fit; int denom; } cases[] = {
        {{800, 400}, {}, 1},
        {{800, 400}, {500, 300}, 1},   // shown at 0.625
        {{800, 400}, {400, 200}, 2},   // exactly half
        {{2000, 1000}, {800, 600}, 2}, // shown at 0.4
        {{800, 400}, {100, 100}, 8},
        {{8000, 4000}, {100, 100}, 8}, // libjpeg goes no further than 1/8
        {{0, 0}, {100, 100}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JpegLoader::ScaleDenominator(c.picture, c.fit), c.denom) << c.picture.width() << "x"
                                                                             << c.picture.height();
}

TEST(JpegDecode, LargePictureIsScaledWhileDecoding) {
    const QByteArray bytes = WriteJpeg(800, 400);
    EXPECT_EQ(JpegLoader::DecodeJpeg(bytes).size(), QSize(800, 400));
    const QImage half = JpegLoader::DecodeJpeg(bytes, QSize(400, 200));
    EXPECT_EQ(half.size(), QSize(400, 200));
    const QImage small = JpegLoader::DecodeJpeg(bytes, QSize(100, 100));
    // Fitted into 100 by 100 the picture is shown 100 by 50, exactly an eighth, so decoding alone
    // yields the final size. The pixels then confirm that the halves kept their places.
    ASSERT_EQ(small.size(), QSize(100, 50));
    EXPECT_TRUE(Near(small.pixel(10, 25), Qt::red));
    EXPECT_TRUE(Near(small.pixel(90, 25), Qt::blue));
}

TEST(JpegDecode, UnreadableDataRaises) {
    const QByteArray good = WriteJpeg(64, 48);
    // The explicit lengths matter where the data contains zero bytes, at which a plain string
    // conversion would stop. FF DA is the JPEG start-of-scan marker, so the last sample has its
    // headers but no picture data.
    const struct { const char* what; QByteArray bytes; } cases[] = {
        {"empty", QByteArray()},
        {"not a jpeg", QByteArray("BM\x10\x00\x00\x00 this is no picture", 26)},
        {"start marker only", QByteArray("\xFF\xD8", 2)},
        {"cut inside the header", good.left(40)},
        {"cut before the scan", good.left(good.indexOf(QByteArray("\xFF\xDA", 2)))},
    };
    for (const auto& c : cases) EXPECT_THROW(JpegLoader::DecodeJpeg(c.bytes), EJpegError) << c.what;
    EXPECT_THROW(JpegLoader::LoadJpegFile(QStringLiteral("/nonexistent/picture.jpg")), EJpegError);
}

TEST(JpegDecode, DamagedFilesNeverCrash) {
    const QByteArray good = WriteJpeg(96, 64);
    // Every cut: either an error or a whole-sized picture (a scan cut short
    // is shown with its missing rows grey).
    for (qsizetype n = 0; n < good.size(); n += 5) {
        // Only EJpegError is an accepted failure. Another exception type escapes the handler and
        // fails the test, and so does a picture of the wrong size.
        try {
            EXPECT_EQ(JpegLoader::DecodeJpeg(good.left(n)).size(), QSize(96, 64)) << n;
        } catch (const EJpegError&) {
        }
    }
    const qsizetype scan = good.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(scan, 0);
    // Half of the scan data remains. This call stands outside a try block, so here an error is not
    // accepted and a full-sized picture must come back.
    const QImage cut = JpegLoader::DecodeJpeg(good.left(scan + (good.size() - scan) / 2));
    EXPECT_EQ(cut.size(), QSize(96, 64));
    // Bytes flipped anywhere, the header included.
    for (qsizetype i = 0; i < good.size(); i += 3) {
        QByteArray bad = good;
        // XOR with a non-zero value changes the byte whatever it was, so each round really tests
        // damaged data.
        bad[i] = char(bad[i] ^ 0x5A);
        try {
            const QImage img = JpegLoader::DecodeJpeg(bad);
            // A flipped header byte can announce huge dimensions, so the pixel count is bounded.
            // The product is taken in 64 bits because two large int values could overflow.
            EXPECT_LE(qint64(img.width()) * img.height(), JpegLoader::kMaxPixels) << i;
        } catch (const EJpegError&) {
        }
    }
}

// ---- picture viewer ----------------------------------------------------------

TEST(PictureViewer, FitsAndCentresPictures) {
    // 30 pixels of the panel height are kept free and the picture is centred in the rest. For 2000
    // by 1000 in 800 by 600 the width limits it to 800 by 400, and the top is (600 - 30 - 400) / 2
    // = 85. Smaller pictures are not enlarged: 100 by 50 sits at (800 - 100) / 2 = 350 and (570 -
    // 50) / 2 = 260.
    const struct { QSize picture, panel; QRect shown; } cases[] = {
        {{2000, 1000}, {800, 600}, {0, 85, 800, 400}},
        {{100, 50}, {800, 600}, {350, 260, 100, 50}},
        {{101, 50}, {800, 600}, {350, 260, 101, 50}},   // 349.5 to even
        {{103, 50}, {800, 600}, {348, 260, 103, 50}},   // 348.5 to even
        {{400, 1000}, {800, 600}, {286, 0, 228, 570}},  // fitted to the height
        {{790, 100}, {800, 600}, {5, 235, 790, 100}},
        {{100, 100}, {50, 20}, {0, 0, 50, 50}},         // no room below 30 pixels
        {{100, 100}, {0, 0}, {0, 0, 100, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitPictureRect(c.picture, c.panel), c.shown) << c.picture.width() << "x" << c.picture.height();
}

// Files live in a temporary folder that is removed with the fixture, so a form's data is gone once
// the test ends.
class PictureFiles : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Attachments are stored without an extension.
    QString Store(const QString& name, const QByteArray& bytes) {
        WriteFile(Path(name), bytes);
        return Path(name);
    }
    // The format is passed explicitly because the stored name has no extension from which Qt could
    // choose one.
    QString StoreImage(const QString& name, const QImage& image, const char* format) {
        EXPECT_TRUE(image.save(Path(name), format));
        return Path(name);
    }
    QTemporaryDir m_dir;
};

TEST_F(PictureFiles, TypeFollowsTheNameInAnyLetterCase) {
    QImage green(30, 20, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString jpeg = Store("att1", WriteJpeg(64, 48));
    const QString bmp = StoreImage("att2", green, "BMP");
    const QString png = StoreImage("att3", green, "PNG");
    // An empty size marks a name whose type is not a supported picture. Loading still reports
    // success and shows no message, but the image stays hidden, so the return value alone does not
    // say that a picture is visible.
    const struct { QString path; const char* name; QSize size; } cases[] = {
        {jpeg, "photo.jpeg", {64, 48}}, {jpeg, "PHOTO.JPEG", {64, 48}}, {jpeg, "photo.Jpg", {64, 48}},
        {bmp, "scan.BMP", {30, 20}},    {png, "shot.png", {30, 20}},
        {jpeg, "photo.gif", {}},        {jpeg, "noextension", {}},
    };
    ScopedRecorder rec;
    for (const auto& c : cases) {
        TShowPictureForm form;
        EXPECT_TRUE(form.LoadPicture(c.path, c.name)) << c.name;
        EXPECT_EQ(form.Image1->isHidden(), c.size.isEmpty()) << c.name;
        if (!c.size.isEmpty()) {
            EXPECT_EQ(form.Image1->pixmap().size(), c.size) << c.name;
        }
    }
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(PictureFiles, UndecodableFileShowsThePrompt) {
    const QByteArray good = WriteJpeg(64, 48);
    // The last sample is a sound JPEG under a .png name. Since the name decides the decoder, it
    // fails like the broken files.
    const struct { QByteArray bytes; const char* name; } cases[] = {
        {good.left(40), "cut.jpg"},
        {QByteArray("not a picture at all"), "fake.jpeg"},
        {QByteArray("BM broken"), "broken.bmp"},
        {good, "photo-named.png"},
    };
    for (const auto& c : cases) {
        ScopedRecorder rec;
        TShowPictureForm form;
        // Each round rewrites the same file. Opening for writing truncates it, so nothing of a
        // longer earlier sample remains.
        EXPECT_FALSE(form.LoadPicture(Store("bad", c.bytes), c.name)) << c.name;
        EXPECT_TRUE(form.Image1->isHidden()) << c.name;
        EXPECT_EQ(rec->Texts(), QStringList{QStringLiteral("图形文件装载过程发生错误")}) << c.name;
    }
    ScopedRecorder rec;
    TShowPictureForm form;
    EXPECT_FALSE(form.LoadPicture(Path("missing"), "missing.jpg"));
    EXPECT_EQ(rec->entries.size(), 1);
}

TEST_F(PictureFiles, LoadPictureFileShowsTheViewerOrBothPrompts) {
    const QString jpeg = Store("att9", WriteJpeg(64, 48));
    struct Case {
        QString path;
        const char* name;
        bool shown;
        bool picture;
    };
    const Case cases[] = {
        {jpeg, "photo.jpg", true, true},
        // Another type opens an empty viewer, as a success.
        {jpeg, "notes.txt", true, false},
        {Store("bad9", "not a picture"), "broken.JPEG", false, false},
        {Path("missing9"), "missing.bmp", false, false},
    };
    for (const Case& c : cases) {
        ScopedRecorder rec;
        QString caption;
        bool picture = false;
        bool up = false;
        // The timer runs inside the viewer's modal loop, notes what is on screen and closes it.
        // Without this the call below would not return.
        QTimer::singleShot(0, [&] {
            auto* viewer = qobject_cast<TShowPictureForm*>(QApplication::activeModalWidget());
            if (!viewer) return;
            up = true;
            caption = viewer->windowTitle();
            picture = !viewer->Image1->isHidden();
            viewer->done(QDialog::Accepted);
        });
        EXPECT_EQ(LoadPictureFile(QStringLiteral("图片显示窗口"), c.path, c.name), c.shown) << c.name;
        EXPECT_EQ(up, c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(caption, QStringLiteral("图片显示窗口"));
            EXPECT_EQ(picture, c.picture) << c.name;
            EXPECT_TRUE(rec->entries.isEmpty()) << c.name;
        } else {
            // A failure gives two messages in a fixed order: first from loading the picture, then
            // from the function that wanted to open the viewer.
            EXPECT_EQ(rec->Texts(), QStringList({QStringLiteral("图形文件装载过程发生错误"), QStringLiteral("图片文件打开错误")}))
                << c.name;
        }
        // When no viewer opened, the timer may still be waiting. It is run out here, while the
        // locals it refers to exist, and does not reach into the next case.
        QCoreApplication::processEvents();
    }
}

TEST_F(PictureFiles, ShownViewerFitsLargePictureToThePanel) {
    const QString jpeg = Store("big", WriteJpeg(2000, 1000));
    TShowPictureForm form;
    ASSERT_TRUE(form.LoadPicture(jpeg, "big.jpg"));
    // Decoded at half size for a screen smaller than half the picture.
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(1000, 500));
    form.show();
    // Showing and then handling events lets the layout give the panel its real size, without which
    // the geometry below would mean nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("图片浏览"));
    const QSize panel = form.Panel1->size();
    ASSERT_FALSE(panel.isEmpty());
    EXPECT_EQ(form.Image1->geometry(), FitPictureRect(QSize(1000, 500), panel));
    // The panel width is the limiting side, so the picture decoded at 1000 pixels fills it
    // exactly.
    EXPECT_EQ(form.Image1->width(), panel.width());
    // The label covers the whole panel and so takes the mouse input, which is why the drag test
    // sends its events there.
    EXPECT_EQ(form.Label1->geometry(), form.Panel1->rect());
}

TEST_F(PictureFiles, LeftButtonDragsThePicture) {
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    TShowPictureForm form;
    ASSERT_TRUE(form.LoadPicture(StoreImage("p", img, "BMP"), "p.bmp"));
    form.show();
    QCoreApplication::processEvents();
    const QRect start = form.Image1->geometry();
    // The drag test relies on a picture shown at its own size, so that there is panel left around
    // it.
    ASSERT_EQ(start.size(), QSize(200, 100));
    const QPoint inside = start.center();
    // Twenty pixels above and to the left of the picture, a point on the label that must not start
    // a drag.
    const QPoint beside = start.topLeft() - QPoint(20, 20);

    QTest::mouseMove(form.Label1, inside);
    EXPECT_EQ(form.Label1->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(form.Label1, beside);
    EXPECT_EQ(form.Label1->cursor().shape(), Qt::ArrowCursor);

    // Two gestures that must move nothing: the right button inside the picture, and the left
    // button starting beside it even though the path then crosses it.
    QTest::mousePress(form.Label1, Qt::RightButton, {}, inside);
    QTest::mouseMove(form.Label1, inside + QPoint(40, 40));
    QTest::mouseRelease(form.Label1, Qt::RightButton, {}, inside + QPoint(40, 40));
    QTest::mousePress(form.Label1, Qt::LeftButton, {}, beside);
    QTest::mouseMove(form.Label1, beside + QPoint(40, 40));
    QTest::mouseRelease(form.Label1, Qt::LeftButton, {}, beside + QPoint(40, 40));
    EXPECT_EQ(form.Image1->geometry(), start);

    QTest::mousePress(form.Label1, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(form.Dragging());
    QTest::mouseMove(form.Label1, inside + QPoint(30, -20));
    QTest::mouseRelease(form.Label1, Qt::LeftButton, {}, inside + QPoint(30, -20));
    EXPECT_FALSE(form.Dragging());
    // The picture moves by the distance from the press point, (30, -20), and does not jump to put
    // a corner or its centre under the pointer.
    EXPECT_EQ(form.Image1->geometry(), start.translated(30, -20));
    // With the button released, a further move must leave the picture where it was dropped.
    QTest::mouseMove(form.Label1, inside + QPoint(90, 90));
    EXPECT_EQ(form.Image1->geometry(), start.translated(30, -20));
}

// ---- folder picker -------------------------------------------------------------

class FolderPicker : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir d(m_dir.path());
        d.mkpath("beta/gamma");
        d.mkpath("alpha");
        d.mkpath(".hidden");
    }
    // Resolves symbolic links in the temporary path, so the expected texts have one fixed form.
    QString Root() const { return QDir(m_dir.path()).canonicalPath(); }
    QTemporaryDir m_dir;
};

TEST_F(FolderPicker, ListShowsPathDownToTheFolderAndItsSubfolders) {
    TDirOpenForm form;
    form.SetDirectory(Root());
    QListWidget* list = form.findChild<QListWidget*>("DirectoryListBox");
    ASSERT_NE(list, nullptr);
    // Rows 0 to own are the path from "/" down to the open folder, and its subfolders follow. The
    // total is own + 1 path rows plus alpha and beta, hence own + 3.
    const int own = list->currentRow();
    EXPECT_EQ(form.ItemPath(0), QStringLiteral("/"));
    EXPECT_EQ(form.ItemPath(own), Root());
    EXPECT_EQ(form.ItemPath(own - 1), QFileInfo(Root()).path());
    ASSERT_EQ(list->count(), own + 3);  // the hidden folder is left out
    EXPECT_EQ(list->item(own + 1)->text(), QStringLiteral("alpha"));
    EXPECT_EQ(list->item(own + 2)->text(), QStringLiteral("beta"));
    EXPECT_EQ(form.DirectoryText(), Root());

    // Selecting a row changes only the text shown. Activating it opens the folder and rebuilds the
    // list, after which the row below the current one is gamma.
    list->setCurrentRow(own + 2);
    EXPECT_EQ(form.DirectoryText(), Root() + "/beta");
    emit list->itemActivated(list->item(own + 2));
    EXPECT_EQ(form.Directory(), Root() + "/beta");
    EXPECT_EQ(list->item(list->currentRow() + 1)->text(), QStringLiteral("gamma"));
    EXPECT_EQ(form.DirectoryText(), Root() + "/beta");

    // For a path that does not exist the form climbs to the nearest folder that does, here two
    // levels up.
    form.SetDirectory(Root() + "/alpha/gone/deeper");
    EXPECT_EQ(form.Directory(), Root() + "/alpha");
}

TEST_F(FolderPicker, UpButtonMovesOneRowUpButNotAboveTheFirst) {
    TDirOpenForm form;
    form.SetDirectory(Root());
    QListWidget* list = form.DirectoryListBox;
    const int own = list->currentRow();
    form.UpButton->click();
    EXPECT_EQ(list->currentRow(), own - 1);
    EXPECT_EQ(form.DirectoryText(), QFileInfo(Root()).path());
    // More clicks than there are rows above, so the extra ones must stop at row 0 and not wrap or
    // clear the selection.
    for (int i = 0; i < own + 3; ++i) form.UpButton->click();
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(form.DirectoryText(), QStringLiteral("/"));
}

TEST_F(FolderPicker, DriveListOpensTheChosenVolume) {
    TDirOpenForm form;
    QStringList volumes = FolderPickerVolumes();
    ASSERT_TRUE(volumes.contains(QStringLiteral("/")));
    // removeDuplicates returns how many entries it removed, so 0 means the volumes were already
    // distinct.
    EXPECT_EQ(volumes.removeDuplicates(), 0);
    QComboBox* drives = form.findChild<QComboBox*>("DriveComboBox");
    ASSERT_EQ(drives->count(), volumes.size());
    form.SetDirectory(Root());
    // Looks the volume up by the path stored as item data, which does not depend on the label
    // shown.
    const int root = drives->findData(QStringLiteral("/"));
    ASSERT_GE(root, 0);
    form.DriveComboBoxChange(root);
    EXPECT_EQ(form.Directory(), QStringLiteral("/"));
    EXPECT_EQ(form.DirectoryText(), QStringLiteral("/"));
}

TEST_F(FolderPicker, OkNeedsAFolder) {
    ScopedRecorder rec;
    TDirOpenForm form;
    form.show();
    // Blanks alone count as no folder: the message appears and the form stays open for another
    // try.
    form.EditDirectory->setText(QStringLiteral("   "));
    form.ButtonOK->click();
    EXPECT_EQ(rec->Texts(), QStringList{QStringLiteral("必须选择一个目录")});
    EXPECT_TRUE(form.isVisible());
    form.EditDirectory->setText(Root());
    form.ButtonOK->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(FolderPicker, ExecuteReturnsTheChosenFolderWithASeparator) {
    // A separator is appended unless the path already ends with one, so "/" does not become "//".
    // The cancelled case returns false, yet GetDirectory still gives the folder last set in the
    // form, so callers have to check the result of Execute.
    const struct { QString folder; bool ok; QString expected; } cases[] = {
        {Root() + "/beta", true, Root() + "/beta/"},
        {QStringLiteral("/"), true, QStringLiteral("/")},
        {Root() + "/alpha", false, Root() + "/alpha/"},
    };
    for (const auto& c : cases) {
        TOpenDirDialog dialog;
        TDirOpenForm* form = dialog.Form();
        // The form exists before Execute runs, so it can serve as the timer's context and be
        // reached from inside the modal loop.
        QTimer::singleShot(0, form, [&] {
            form->SetDirectory(c.folder);
            (c.ok ? form->ButtonOK : form->ButtonCancel)->click();
        });
        EXPECT_EQ(dialog.Execute(), c.ok) << c.folder.toStdString();
        EXPECT_EQ(dialog.GetDirectory(), c.expected);
    }
}

TEST(FolderPickerComponent, CaptionAndFontFollowTheProperties) {
    const struct { TDialogType type; TLanguage language; const char* caption; const char* family; int size; } cases[] = {
        {TDialogType::Open, TLanguage::GB, "选择要保存的目录", "宋体", 9},
        {TDialogType::Save, TLanguage::BIG5, "选择要存放的目录", "新細明體", 11},
    };
    for (const auto& c : cases) {
        TOpenDirDialog dialog;
        dialog.setDialogType(c.type);
        dialog.setLanguage(c.language);
        // Cancelling is enough, because caption and font are read from the form after Execute has
        // applied the type and language set above.
        QTimer::singleShot(0, dialog.Form(), [&] { dialog.Form()->ButtonCancel->click(); });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(dialog.Form()->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.Form()->font().family(), QString::fromUtf8(c.family));
        EXPECT_EQ(dialog.Form()->font().pointSize(), c.size);
    }
}
