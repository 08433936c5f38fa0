// The bus planning module's own XML accessor: the operations of the shared
// accessor, reaching the parser only through the module's parser record
// g_PtxXmlOper (whose calls also receive the record), with child iterators
// of its own. The module's operation table is g_xmlOper.
#pragma once

#include "guidenet/ptx_parser_ops.h"
#include "guidenet/xml_accessor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RDS_API __attribute__((visibility("default")))

RDS_API extern RdsPtxParserOps g_PtxXmlOper;
RDS_API extern XmlAccessorOps g_xmlOper;

// Clears the accessor, fills the table, clears g_Results and fills
// g_PtxXmlOper; returns g_PtxXmlOper.
RDS_API RdsPtxParserOps* RdsInitXmlFileAccessor(XmlAccessorOps* ops, XmlFileAccessor* accessor);
RDS_API void RdsReleaseXmlFileAccessor(XmlFileAccessor* accessor);
RDS_API void Rds_InitPtxXmlParser(RdsPtxParserOps* ops);
// The next entry of an element from *index (moving it on); null at the end.
RDS_API PtxNode* Rds_PtxEnumNodes(PtxElement* element, int* index);

#ifdef __cplusplus
}
#endif
