/*
 * Checks the text an error record builds from its file name, code, message and details, and the
 * adapter that hands such a record out through an interface. The adapter makes its own record or
 * works on one passed in; the last test lets the adapter go and then reads the borrowed record.
 * Strings that come out belong to the caller, so the tests attach them to smart pointers.
 */
#include "OVIX.ErrorInfo.h"

#include "OVIX.Strings.h"

#include <gtest/gtest.h>

#include <vector>

TEST(QUDErrorLog, TextHasItsLinesInOrder)
{
    struct TCase
    {
        Integer Code;
        UnicodeString FileName, Message, Details, Text;
    };
    // The rule separates the header lines from the details, so it appears only when both are
    // there.
    const UnicodeString Rule(25, u'-');
    // The code is shown as a signed decimal and as eight hex digits, so 0x80004005 reads
    // -2147467259. A code of 0 leaves its line out.
    const std::vector<TCase> Cases{
        {Integer(0x80004005), u"", u"Timeout", u"", u"Code: -2147467259 (80004005)\r\nMessage: Timeout\r\n"},
        {0, u"", u"", u"only details", u"only details"},
        {0, u"/a.mp3", u"", u"line 1\r\nline 2", u"File: /a.mp3\r\n" + Rule + u"\r\nline 1\r\nline 2"},
        {404, u"f", u"Not Found", u"d",
         u"File: f\r\nCode: 404 (00000194)\r\nMessage: Not Found\r\n" + Rule + u"\r\nd"},
        {0, u"", u"", u"", u""},
    };
    for (const TCase& Case : Cases) {
        TQUDErrorLog Record;
        Record.FileName = Case.FileName;
        Record.SetInfo(Case.Code, Case.Message, Case.Details);
        EXPECT_EQ(Record.ToText(), Case.Text) << UTF8Encode(Case.Text);
    }
}

TEST(OVIXErrorInfoAdapter, AnswersOnlyWithACode)
{
    const TInterfacePtr<IOVIXErrorInfo> Info(TOVIXErrorInfoAdapter::Create());
    Info->SetInfo(0, CreateOVIXString(u"message").get(), nullptr);
    // The outputs start with junk so that the checks below show the failing calls clearing them.
    Integer Code = 7;
    IOVIXString* Message = reinterpret_cast<IOVIXString*>(1);
    IOVIXString* Details = reinterpret_cast<IOVIXString*>(1);
    EXPECT_EQ(Info->GetInfo(&Code, &Message, &Details), E_FAIL);
    EXPECT_EQ(Code, 0);
    EXPECT_EQ(Message, nullptr);
    EXPECT_EQ(Details, nullptr);
    IOVIXString* Text = reinterpret_cast<IOVIXString*>(1);
    EXPECT_EQ(Info->GetInfoFormatted(&Text), E_FAIL);
    EXPECT_EQ(Text, nullptr);

    Info->SetInfo(5, CreateOVIXString(u"Access").get(), CreateOVIXString(u"more").get());
    ASSERT_EQ(Info->GetInfo(&Code, &Message, &Details), S_OK);
    EXPECT_EQ(Code, 5);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Message).get()), u"Access");
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Details).get()), u"more");
    ASSERT_EQ(Info->GetInfoFormatted(&Text), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Text).get()),
              u"Code: 5 (00000005)\r\nMessage: Access\r\n" + UnicodeString(25, u'-') + u"\r\nmore");
}

TEST(OVIXErrorInfoAdapter, ConstructorsMakeOrBorrowTheRecord)
{
    const TInterfacePtr<IOVIXErrorInfo> Made(TOVIXErrorInfoAdapter::Create(-2, u"Canceled"));
    IOVIXString* Text = nullptr;
    ASSERT_EQ(Made->GetInfoFormatted(&Text), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Text).get()),
              u"Code: -2 (FFFFFFFE)\r\nMessage: Canceled\r\n");

    TQUDErrorLog Record;
    Record.FileName = u"kept";
    {
        // The record lives on the stack, so false must keep the adapter from deleting it when the
        // block ends.
        const TInterfacePtr<IOVIXErrorInfo> Borrowed(TOVIXErrorInfoAdapter::Create(&Record, false));
        Borrowed->SetInfo(1, nullptr, CreateOVIXString(u"d").get());
    }
    EXPECT_EQ(Record.Code, 1);
    EXPECT_EQ(Record.FileName, u"kept");
    EXPECT_EQ(Record.Details, u"d");
}
