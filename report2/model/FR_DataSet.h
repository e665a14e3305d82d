// The data sources data bands run over: six operations (begin and end a
// run, first, next, prior, at end) and a range. `TfrUserDataset` is driven
// by the application's events alone (and counts the records of a band
// whose data source is a number); `TfrDBDataSet` runs over a data set of
// the data layer, given directly or through a data source.
//
// Ranges of a data set: from its first record or the one current when the
// run began, to its last, that current one, or a count of records. A run
// that began on the current record puts the data set back there at its
// end.
#pragma once

#include <functional>
#include <string>

#include "Classes.h"
#include "DB.h"

enum TfrRangeBegin { rbFirst, rbCurrent };
enum TfrRangeEnd { reLast, reCurrent, reCount };

class TfrDataset : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TfrDataset"; }

    TfrRangeBegin RangeBegin = rbFirst;
    TfrRangeEnd RangeEnd = reLast;
    int RangeEndCount = 0;
    // Records moved over since MoveFirst.
    int RecNo = 0;
    TNotifyEvent OnFirst, OnNext, OnPrior;
    std::function<void(TObject* sender, bool& eof)> OnCheckEOF;

    virtual void BeginRun() {}
    virtual void EndRun() {}
    virtual void MoveFirst();
    // No OnNext for the move that reaches a count.
    virtual void MoveNext();
    virtual void MovePrior();
    virtual bool AtEnd();
};

class TfrUserDataset : public TfrDataset {
public:
    using TfrDataset::TfrDataset;
    std::string ClassName() const override { return "TfrUserDataset"; }
};

class TfrDBDataSet : public TfrDataset {
public:
    using TfrDataset::TfrDataset;
    ~TfrDBDataSet() override;
    std::string ClassName() const override { return "TfrDBDataSet"; }

    bool OpenDataSource = true;
    bool CloseDataSource = false;
    TNotifyEvent OnOpen, OnClose;

    TDataSet* DataSet() const { return dataSet_; }
    TDataSource* DataSource() const { return dataSource_; }
    // The two exclude each other: setting one clears the other.
    void SetDataSet(TDataSet* ds);
    void SetDataSource(TDataSource* ds);
    // The data source's data set when it has one, else the data set;
    // EDatabaseError "Unable to open dataset " + name without either.
    TDataSet* SourceDataSet() const;

    void BeginRun() override;
    void EndRun() override;
    void MoveFirst() override;
    void MoveNext() override;
    void MovePrior() override;
    bool AtEnd() override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TDataSet* dataSet_ = nullptr;
    TDataSource* dataSource_ = nullptr;
    bool haveBookmark_ = false;
    TBookmark bookmark_;
    bool endReached_ = false;
};
