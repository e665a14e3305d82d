/*
 * Moves a report data source through its records and tells when it has ended. The base class
 * counts records in RecNo and calls the user's hooks; with a count range, the end comes once RecNo
 * reaches RangeEndCount. The database class wraps a data set, reached either directly or through a
 * data source. It keeps free notifications so that a freed one is dropped. Between BeginRun and
 * EndRun it holds a bookmark of the starting record for current-record ranges.
 */
#include "report2/model/FR_DataSet.h"

void TfrDataset::MoveFirst() {
    RecNo = 0;
    if (OnFirst) OnFirst(this);
}

void TfrDataset::MoveNext() {
    ++RecNo;
    // With a count range, OnNext is skipped once RecNo reaches RangeEndCount: with a count of 3,
    // the third MoveNext makes RecNo 3 and calls no hook.
    if (!(RangeEnd == reCount && RecNo >= RangeEndCount) && OnNext) OnNext(this);
}

void TfrDataset::MovePrior() {
    --RecNo;
    if (OnPrior) OnPrior(this);
}

bool TfrDataset::AtEnd() {
    bool eof = RangeEnd == reCount && RecNo >= RangeEndCount;
    if (OnCheckEOF) OnCheckEOF(this, eof);
    return eof;
}

// ------------------------------------------------------------- TfrDBDataSet

TfrDBDataSet::~TfrDBDataSet() {
    if (dataSet_) dataSet_->RemoveFreeNotification(this);
    if (dataSource_) dataSource_->RemoveFreeNotification(this);
}

void TfrDBDataSet::SetDataSet(TDataSet* ds) {
    if (dataSource_) dataSource_->RemoveFreeNotification(this);
    // Setting a data set drops any data source, so at most one of the two is bound.
    dataSource_ = nullptr;
    if (dataSet_) dataSet_->RemoveFreeNotification(this);
    dataSet_ = ds;
    if (ds) ds->FreeNotification(this);
}

void TfrDBDataSet::SetDataSource(TDataSource* ds) {
    if (dataSource_) dataSource_->RemoveFreeNotification(this);
    dataSource_ = ds;
    // A null data source clears the source and leaves the data set bound; a real one replaces the
    // data set.
    if (ds) {
        ds->FreeNotification(this);
        if (dataSet_) dataSet_->RemoveFreeNotification(this);
        dataSet_ = nullptr;
    }
}

void TfrDBDataSet::Notification(TComponent* component, TOperation operation) {
    TfrDataset::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == dataSet_) dataSet_ = nullptr;
    if (component == dataSource_) dataSource_ = nullptr;
}

TDataSet* TfrDBDataSet::SourceDataSet() const {
    // A data source that has a data set wins over the direct data set; with neither, opening
    // raises EDatabaseError.
    if (dataSource_ && dataSource_->DataSet()) return dataSource_->DataSet();
    if (dataSet_) return dataSet_;
    throw EDatabaseError("Unable to open dataset " + Name());
}

void TfrDBDataSet::BeginRun() {
    TDataSet* ds = SourceDataSet();
    if (OpenDataSource) ds->Open();
    if (OnOpen) OnOpen(this);
    // The run's starting record: MoveFirst returns to it when the range does not begin at the
    // first record, and MoveNext stops at it under reCurrent.
    bookmark_ = ds->GetBookmark();
    haveBookmark_ = true;
    endReached_ = false;
}

void TfrDBDataSet::EndRun() {
    TDataSet* ds = SourceDataSet();
    if (haveBookmark_) {
        // The position is restored only for ranges tied to the current record.
        if ((RangeBegin == rbCurrent || RangeEnd == reCurrent) && ds->Active() && !bookmark_.empty())
            ds->GotoBookmark(bookmark_);
        bookmark_.clear();
    }
    haveBookmark_ = false;
    if (OnClose) OnClose(this);
    if (CloseDataSource) ds->Close();
}

void TfrDBDataSet::MoveFirst() {
    TDataSet* ds = SourceDataSet();
    if (RangeBegin == rbFirst)
        ds->First();
    else if (!bookmark_.empty())
        ds->GotoBookmark(bookmark_);
    endReached_ = false;
    TfrDataset::MoveFirst();
}

void TfrDBDataSet::MoveNext() {
    TDataSet* ds = SourceDataSet();
    endReached_ = false;
    // Under reCurrent the range is the bookmarked record alone: MoveNext there sets endReached_
    // without moving or counting.
    if (RangeEnd == reCurrent && ds->CompareBookmarks(ds->GetBookmark(), bookmark_) == 0) {
        endReached_ = true;
        return;
    }
    ds->Next();
    TfrDataset::MoveNext();
}

void TfrDBDataSet::MovePrior() {
    SourceDataSet()->Prior();
    TfrDataset::MovePrior();
}

bool TfrDBDataSet::AtEnd() {
    const bool base = TfrDataset::AtEnd();
    // The end is reached by the count, the data set's Eof, or the reCurrent stop.
    return base || SourceDataSet()->Eof() || endReached_;
}
