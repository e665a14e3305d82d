// Blob streams of the in-memory table and its blob compression events.
#include <gtest/gtest.h>

#include "Forms.h"
#include "vq/VqMemTable.h"

namespace {

// Builds an open table with a short string field and a blob field, holding one posted record whose
// Pic is still null. It returns in browse state, so callers must call Edit before writing.
std::unique_ptr<TVqMemTable> PicTable() {
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("Code", ftString, 10);
    t->FieldDefs().Add("Pic", ftBlob);
    t->Open();
    t->Append();
    t->FieldByName("Code")->SetAsString("A");
    t->Post();
    return t;
}

// Reads from the current position to the end, so a stream just opened at position 0 yields its
// whole content.
std::string ReadAll(TStream& s) {
    std::string r(size_t(s.Size() - s.Position()), '\0');
    s.ReadBuffer(r.data(), int64_t(r.size()));
    return r;
}

// Gives the message of an Exception raised by f, or "(no exception)" when f returns normally;
// exceptions of other types pass through.
std::string EMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "(no exception)";
}

// A visible stand-in for compression: a marker in front of the bytes.
void Compress(TStream* plain, TStream* packed) {
    packed->WriteBuffer(std::string_view("Z:"));
    packed->WriteBuffer(ReadAll(*plain));
}
// Drops the first two bytes, which are the marker Compress adds, so "Z:old" becomes "old".
void Decompress(TStream* packed, TStream* plain) { plain->WriteBuffer(ReadAll(*packed).substr(2)); }

} // namespace

TEST(VqMemTableBlob, streamsWriteAndReadTheField) {
    struct Case {
        const char* name;
        // Whether the compress and decompress handlers are installed for this case.
        bool events;
        TBlobStreamMode mode;
        std::string written; // appended after the stream was opened
        std::string stored;  // the field's value afterwards ("-" for null)
        std::string read;    // a read stream's content afterwards
    };
    // The field holds "old" (stored "Z:old" with the events) before each case.
    const Case cases[] = {
        {"WritePlain", false, bmWrite, "new", "new", "new"},
        {"ReadWritePlain", false, bmReadWrite, "+", "old+", "old+"},
        {"ReadWriteUntouched", false, bmReadWrite, "", "old", "old"},
        {"WriteEmptyIsNull", false, bmWrite, "", "-", ""},
        {"WriteCompressed", true, bmWrite, "new", "Z:new", "new"},
        {"ReadWriteCompressed", true, bmReadWrite, "+", "Z:old+", "old+"},
        {"ReadWriteUntouchedCompressed", true, bmReadWrite, "", "Z:old", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table per case keeps one case's stored blob out of the next.
        auto t = PicTable();
        if (c.events) {
            t->OnCompressBlobStream = Compress;
            t->OnDecompressBlobStream = Decompress;
        }
        TField* pic = t->FieldByName("Pic");
        t->Edit();
        // SetAsString stores the bytes as given, not through the compress handler, so with the
        // events the stored text already carries the marker.
        pic->SetAsString(c.events ? "Z:old" : "old");
        t->Post();
        // Streams other than bmRead need edit mode; see refusedStreams.
        t->Edit();
        {
            // The stream lives only inside this block, so its content is written back to the field
            // before Post.
            auto s = t->CreateBlobStream(pic, c.mode);
            EXPECT_EQ(s->Position(), 0);
            // Writes then append. After bmWrite the end is 0, and after bmReadWrite it follows
            // "old", which gives "old+".
            s->Seek(0, soFromEnd);
            // An empty case makes no write call at all. The untouched cases show that merely
            // opening a read-write stream keeps the value, and WriteEmptyIsNull shows that an
            // empty bmWrite stream leaves the field null.
            if (!c.written.empty()) s->WriteBuffer(std::string_view(c.written));
        }
        t->Post();
        // "-" marks a null field in the expected values.
        EXPECT_EQ(pic->IsNull() ? std::string("-") : pic->AsString(), c.stored);
        // With the events set, a read stream gives the decompressed content, so "Z:old+" reads as
        // "old+".
        auto r = t->CreateBlobStream(pic, bmRead);
        EXPECT_EQ(ReadAll(*r), c.read);
    }
}

TEST(VqMemTableBlob, decompressGetsACopyOfTheStoredBytes) {
    auto t = PicTable();
    t->Edit();
    t->FieldByName("Pic")->SetAsString("Z:abc");
    t->Post();
    std::string seen;
    int64_t seenPos = -1;
    // The handler ignores its input when writing, so "xyz" in the stream proves the content comes
    // from the handler and not straight from the stored bytes.
    t->OnDecompressBlobStream = [&](TStream* packed, TStream* plain) {
        seenPos = packed->Position();
        seen = ReadAll(*packed);
        plain->WriteBuffer(std::string_view("xyz"));
    };
    int compressed = 0;
    t->OnCompressBlobStream = [&](TStream*, TStream*) { ++compressed; };
    t->Edit();
    {
        auto s = t->CreateBlobStream(t->FieldByName("Pic"), bmReadWrite);
        EXPECT_EQ(ReadAll(*s), "xyz");
    }
    EXPECT_EQ(seen, "Z:abc");
    // The packed stream is handed over at position 0, so a handler can read it without seeking.
    EXPECT_EQ(seenPos, 0);
    // Filling the stream is no change: nothing goes back through the event.
    EXPECT_EQ(compressed, 0);
    // A read-write stream that is only read leaves the record unmodified.
    EXPECT_FALSE(t->Modified());
    t->Cancel();
}

TEST(VqMemTableBlob, cancelKeepsTheStoredBlob) {
    auto t = PicTable();
    TField* pic = t->FieldByName("Pic");
    t->Edit();
    pic->SetAsString("kept");
    t->Post();
    t->Edit();
    // The stream is a temporary destroyed at the end of this statement, so its write reaches the
    // field before the next check.
    t->CreateBlobStream(pic, bmWrite)->WriteBuffer(std::string_view("dropped"));
    EXPECT_EQ(pic->AsString(), "dropped");
    t->Cancel();
    // Cancel drops the stream's write along with the rest of the edit.
    EXPECT_EQ(pic->AsString(), "kept");
}

TEST(VqMemTableBlob, refusedStreams) {
    struct Case {
        const char* name;
        bool editing;
        bool readOnlyField;
        TBlobStreamMode mode;
        std::string message;
    };
    // The read-only check comes before the edit-mode check: in browse, a read-only field still
    // reports read only. bmRead is allowed both in browse and on a read-only field.
    const Case cases[] = {
        {"WriteInBrowse", false, false, bmWrite, "Dataset is not in edit mode."},
        {"ReadWriteInBrowse", false, false, bmReadWrite, "Dataset is not in edit mode."},
        {"ReadInBrowse", false, false, bmRead, "(no exception)"},
        {"ReadOnlyField", true, true, bmWrite, "Field Pic is read only"},
        {"ReadOnlyFieldFirst", false, true, bmReadWrite, "Field Pic is read only"},
        {"ReadOnlyFieldRead", false, true, bmRead, "(no exception)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = PicTable();
        TField* pic = t->FieldByName("Pic");
        if (c.editing) t->Edit();
        // Also called with false, so every case sets the flag explicitly.
        pic->SetReadOnly(c.readOnlyField);
        // The stream made inside the lambda is discarded at once; only whether creating it raises
        // matters.
        EXPECT_EQ(EMessage([&] { t->CreateBlobStream(pic, c.mode); }), c.message);
    }
    auto t = PicTable();
    auto r = t->CreateBlobStream(t->FieldByName("Pic"), bmRead);
    // A bmRead stream refuses writes with its own message.
    EXPECT_EQ(EMessage([&] { r->WriteBuffer(std::string_view("x")); }), "写入数据出错");
}

TEST(VqMemTableBlob, compressFailureGoesToTheApplication) {
    auto t = PicTable();
    TField* pic = t->FieldByName("Pic");
    t->Edit();
    pic->SetAsString("old");
    t->OnCompressBlobStream = [](TStream*, TStream*) { throw Exception("no room"); };
    std::string reported;
    // The application handler is swapped for one that records the message, then restored so later
    // tests see the original.
    auto saved = Application->OnException;
    Application->OnException = [&](TObject*, const Exception& e) { reported = e.Message; };
    // The failure does not escape this statement. It goes to Application->OnException, and the
    // field keeps the value it had before the write.
    t->CreateBlobStream(pic, bmWrite)->WriteBuffer(std::string_view("new"));
    Application->OnException = saved;
    EXPECT_EQ(reported, "no room");
    EXPECT_EQ(pic->AsString(), "old");
    t->Cancel();
}
