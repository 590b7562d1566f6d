#pragma once
// Schema::CreateOwnTables: the tables of the program's own that newer features keep beside the
// shop's tables. Older workstations never read them, so a database with them still serves them.
namespace fb {
class Connection;
}

namespace Schema {

// Creates each of these tables that is missing: the extra barcodes of a product (with how many
// units each one counts), the supplier codes remembered per supplier, and the supplier invoices
// (NF-e keys) already processed into a receipt; the purchase orders received through a receipt;
// the shop's own settings; the stock counts with their readings, their generators and the index
// the running count reads through. Another workstation creating the same table at
// the same moment is no error. Throws vx::DbError for any other refusal.
void CreateOwnTables(fb::Connection *on = nullptr);

} // namespace Schema
