      * The records of the demo's record file, build/demo-records.dat:
      * the customers of the demo file, a fixed record of 46 bytes each,
      * in EBCDIC (code page 037).
       01  CUSTOMER.
           05  CUST-NO           PIC 9(4).
           05  CUST-NAME         PIC X(24).
           05  BALANCE           PIC S9(7)V99 COMP-3.
           05  CREDIT-LIMIT      PIC S9(7) COMP.
           05  OPENED            PIC 9(8).
           05  CUST-STATUS       PIC X.
               88  ACTIVE        VALUE 'A'.
               88  CLOSED        VALUE 'C'.
