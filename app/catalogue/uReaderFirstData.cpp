// The reader word lists; see uReaderFirstData.h.
#include "app/catalogue/uReaderFirstData.h"

// Each row names a speed button, its caption, the table it shows and the title caption; the first
// row opens on show.
TFrmReaderFirstData::TFrmReaderFirstData(TComponent* AOwner)
    : TFrmWordList(AOwner, "FrmReaderFirstData", "读者词库",
                   {{"SBtDepartment", "部  门", "Readerdept", "部门"},
                    {"SBtAddr", "地  址", "ReaderAddr", "地址"},
                    {"SBtRemark", "备  注", "BookRemark", "备注"}}) {}
