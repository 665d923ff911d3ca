#pragma once

// The values of the billing operations, in one include for the repository's interface.
#include "core/billing/membership_summary.h"
#include "core/billing/stripe_checkout.h"
#include "core/billing/stripe_payment_status.h"
#include "core/billing/stripe_plan.h"
