#pragma once
// Stream payloads of the hash table and the string table, and their
// registration.
//
//   THashTable     container part (quillet/ObjBaseStream.h)
//                  integer  n, the number of objects
//                  string   the hash function's registered name
//                  integer  the table size
//                  n child records, by slot and within a slot from the oldest
//   TStringTable   one child record: the inner THashTable of TStringCombo
//                  pairs; no container part of its own
//
// Reading a hash table builds the stored number of empty chains (1 to the
// object stream's FMaxStoredCapacity, else EInvalidArrayCapacity, before
// building) and inserts the objects again, so every chain gets its objects
// back in the same order. A string table read has no element class and
// reports ownership off; its contents and behaviour are the inner table's.

#include "quillet/ObjPerst.h"

namespace quillet {

// Raise EInvalidCast unless Obj is a THashTable; EHashFuncNotRegistered
// when the hash function has no name (writing) or the stored name is not
// registered (reading); otherwise as the container part, the child
// records and THashTable::Insert.
void WriteHashTable(TObject* Obj, TObjectWriter& Writer);
void ReadHashTable(TObject* Obj, TObjectReader& Reader);
// Raise EInvalidCast unless Obj is a TStringTable and (reading) the inner
// record is a THashTable of TStringCombo pairs.
void WriteStringTable(TObject* Obj, TObjectWriter& Writer);
void ReadStringTable(TObject* Obj, TObjectReader& Reader);

// Registers THashTable (unit ObjHash).
void InitObjHashStream();
// Registers TStringTable (unit StrTable).
void InitStrTableStream();

}  // namespace quillet
