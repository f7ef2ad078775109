#pragma once

class DataSet;

// Card types: a new type has points on and stored value, discount, counts and upgrades off; a type
// needs its number and its name.
void attachCardTypeRules(DataSet &types);
