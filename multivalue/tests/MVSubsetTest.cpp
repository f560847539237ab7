#include <gtest/gtest.h>

#include <stdexcept>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVSubset.h"
#include "MVTestUtil.h"
#include "MVXmlWriter.h"

using namespace mvtest;

typedef MVValueConstants C;

namespace {

template <typename E>
std::string ThrownText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<nothing>";
}

TEST(Subset, BlocksOfTheInnerSequence)
{
    MVSubset s(Up(0, 1, 10), 1, 4, 2);
    EXPECT_EQ(s.GetCount(), 5u);
    EXPECT_EQ(EnumeratedValues(s), (std::vector<unsigned int>{1, 2, 5, 6, 9}));
    for (MVINDEX p = 0; p < 5; ++p) EXPECT_EQ(s.GetValue(p).GetAsUint32(), EnumeratedValues(s)[p]);
    EXPECT_EQ(ThrownText<std::out_of_range>([&] { s.GetValue(5); }), "'index' outbounds of sequence");
    EXPECT_EQ(ThrownText<std::out_of_range>([&] { s.GetId(5); }), "'index' outbounds of sequence");
    std::vector<unsigned int> window;
    MVValueSequenceEnumerator e = s.GetEnumerator(3, 2);
    while (e.MoveNext()) window.push_back(e.Current().GetAsUint32());
    EXPECT_EQ(window, (std::vector<unsigned int>{6, 9}));
    MVValueSequenceNativeEnumerator<unsigned long long> ne;
    ne.Reset(s, 1, 4);
    std::vector<unsigned long long> native;
    while (ne.MoveNext()) native.push_back(ne.Current());
    EXPECT_EQ(native, (std::vector<unsigned long long>{2, 5, 6, 9}));
}

TEST(Subset, WholeStepKeepsEverything)
{
    MVCounter inner = Up(3, 2, 7);
    MVSubset s(inner, 0, 3, 3);
    EXPECT_EQ(EnumeratedValues(s), EnumeratedValues(inner));
}

TEST(Subset, ParametersAreChecked)
{
    EXPECT_EQ(ThrownText<std::invalid_argument>([] { MVSubset(Up(0, 1, 10), 0, 2, 3); }),
              "'countPerStep' cannot exceed 'step'");
    EXPECT_EQ(ThrownText<std::invalid_argument>([] { MVSubset(Up(0, 1, 10), 10, 4, 2); }),
              "'offset' outside of inner sequence");
    EXPECT_EQ(ThrownText<std::invalid_argument>([] { MVSubset(Up(0, 1, 10), 1, 0, 0); }), "'step' cannot be 0");
    EXPECT_EQ(ThrownText<std::invalid_argument>([] { MVSubset(MVValueSequence(), 0, 1, 1); }),
              "'offset' outside of inner sequence");
    MVSubset empty(Up(0, 1, 10), 0, 4, 0);
    EXPECT_EQ(empty.GetCount(), 0u);
    EXPECT_FALSE(empty.GetEnumerator(0, 3).MoveNext());
}

TEST(Subset, WindowsAreLimitsOverTheSubset)
{
    MVSubset s(Up(0, 1, 10), 1, 4, 2);
    MVValueSequence w = s.Limit(1, 2);
    EXPECT_TRUE(MVLimit(w).IsInit());
    EXPECT_EQ(EnumeratedValues(w), (std::vector<unsigned int>{2, 5}));
    EXPECT_EQ(EnumeratedValues(s.LimitToBottom(3)), (std::vector<unsigned int>{6, 9}));
}

TEST(Subset, IdRunsResumeAfterGaps)
{
    MVListBuilder b;
    b.Add(Up(0, 1, 3, "A"));  // 0 1 2
    b.Add(Up(3, 1, 1, "B"));  // 3: in the gap
    b.Add(Up(4, 1, 4, "A"));  // 4 5 6 7
    MVSubset s(b.GetAsList(), 0, 4, 2);  // 0 1 | 4 5
    EXPECT_EQ(s.GetCountBeforeNextId(0), 4u);
    EXPECT_EQ(s.GetUniqueIdCount(), 1);
    MVListBuilder c;
    c.Add(Up(0, 1, 2, "A"));
    c.Add(Up(2, 1, 2, "B"));
    c.Add(Up(4, 1, 2, "A"));
    MVSubset t(c.GetAsList(), 0, 2, 2);  // ids A A B B A A
    EXPECT_EQ(t.GetUniqueIdCount(), 2);  // distinct ids
    EXPECT_EQ(t.GetCountBeforeNextId(1), 1u);
}

TEST(Subset, RangeAndTypeRuns)
{
    MVSubset s(Up(0, 1, 20), 2, 5, 3);  // 2 3 4 | 7 8 9 | 12 13 14 | 17 18 19
    EXPECT_EQ(s.GetCountInValueRange(1, MVValue(3u), MVValue(12u)), 6u);
    EXPECT_EQ(s.GetCountInValueRange(0, MVValue(3u), MVValue(12u)), 0u);
    EXPECT_EQ(s.GetCountBeforeValueRange(0, MVValue(12u), MVValue(12u)), 6u);
    EXPECT_EQ(s.GetCountBeforeValueRange(0, MVValue(5u), MVValue(6u)), 12u);
    EXPECT_EQ(s.GetCountBeforeNextType(4), 8u);
}

TEST(Subset, EqualityAndConstancy)
{
    MVCounter inner = Up(0, 1, 10);
    EXPECT_TRUE(MVSubset(inner, 1, 4, 2).Equals(MVSubset(inner, 1, 4, 2)));
    EXPECT_FALSE(MVSubset(inner, 0, 5, 1).Equals(MVSubset(Up(0, 5, 2), 0, 1, 1)));
    MVListBuilder b;
    b.Add(MVArray(C::kDecimal, "c", std::vector<MVValue>{MVValue(0u), MVValue(5u)}, 32));
    EXPECT_TRUE(MVSubset(inner, 0, 5, 1).Equals(b.GetAsList()));
    EXPECT_TRUE(MVSubset(MVArray(C::kDecimal, "a", std::vector<unsigned int>{1, 2, 1, 3}, 32), 0, 2, 1).IsConst());
    EXPECT_FALSE(MVSubset(inner, 0, 2, 1).IsConst());
}

TEST(Subset, SplitIsNotImplemented)
{
    std::vector<MVValueSequence> out;
    MVSubset s(Up(0, 1, 10), 1, 4, 2);
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { s.SplitMultiValue(out, "32"); }),
              "MVSubsetStorage::SplitMultiValue not implemented");
}

TEST(Subset, XmlElement)
{
    EXPECT_EQ(MVXml::ToXmlString(MVSubset(Up(0, 1, 10, ""), 1, 4, 2)),
              "<multiValue format=\"decimal\" length=\"32\"><subset offset=\"1\" step=\"4\" countPerStep=\"2\">"
              "<counter id=\"\"><value name=\"startValue\">0</value><value name=\"stepValue\">1</value>"
              "<value name=\"stepCount\">10</value><value name=\"increment\">True</value></counter></subset>"
              "</multiValue>");
}

}  // namespace
