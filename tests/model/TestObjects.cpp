/*
 * Makes both list item classes known to the persistence framework.
 */
#include "TestObjects.h"

void RegisterSampleClasses()
{
    RegisterProjClass<TItem>();
    RegisterProjClass<TWeightedItem>();
}
