#!/usr/bin/env python3
"""Writes the large inputs that once showed faults (deep nesting, unclosed
elements, many entries of one name, a read chunk ending inside a character)
as seeds of the harnesses: python3 large_seeds.py <folder>, one subfolder per
harness. Generated, so the repository keeps only small seeds."""
import os
import sys


def write(root, harness, name, data):
    folder = os.path.join(root, harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def main(root):
    mail = "From: anna@example.com\r\nSubject: SUBSCRIBE\r\nMIME-Version: 1.0\r\n"
    for i in range(3500):
        mail += 'Content-Type: multipart/mixed; boundary="b%d"\r\n\r\n--b%d\r\n' % (i, i)
    write(root, "fuzz_inbound_mail", "nested-multipart.eml", mail + "Content-Type: text/plain\r\n\r\nhello\r\n")
    write(root, "fuzz_inbound_mail", "unclosed-script.eml",
          "From: a@b.it\r\nSubject: x\r\nContent-Type: text/html\r\n\r\n" + "<script>" * 25000)
    write(root, "fuzz_html", "nested-divs.html", "<html><body><img src=a.png>" + "<div>" * 20000)
    write(root, "fuzz_html", "reopened-formatting.html",
          "<p>" + "".join("<b x=%d>" % i for i in range(200)) + "</p>" + "<p>x</p>" * 3000)
    message = ("\ufeff[<INI-SUBJ>]s[<END-SUBJ>]\r\n[<INI-PRIO>]NR[<END-PRIO>]\r\n[<INI-ALLG>]\r\n[<END-ALLG>]\r\n"
               "[<INI-MESS>]\r\n<img src=\"logo.gif\">\r\n[<END-MESS>]\r\n[<INI-OBJECT>]\r\n"
               + "[<INI-FILE:C:\\img\\logo.gif>]\r\nR0lG\r\n[<END-FILE>]\r\n" * 5000 + "[<END-OBJECT>]\r\n")
    write(root, "fuzz_message_file", "same-name-entries.pmzx", message)
    message = ("\ufeff[<INI-SUBJ>]s[<END-SUBJ>]\r\n[<INI-PRIO>]NR[<END-PRIO>]\r\n[<INI-ALLG>]\r\n"
               + "C:/docs/logo.gif\r\n" * 1500 + "[<END-ALLG>]\r\n[<INI-MESS>]\r\n"
               + "".join("<img src=\"img/%d/logo.gif\">" % i for i in range(1500)) + "\r\n[<END-MESS>]\r\n"
               + "[<INI-OBJECT>]\r\n" + "[<INI-FILE:C:\\docs\\logo.gif>]\r\nR0lG\r\n[<END-FILE>]\r\n" * 1500
               + "".join("[<INI-FILE:C:\\site\\img\\%d\\logo.gif>]\r\nR0lG\r\n[<END-FILE>]\r\n" % i
                         for i in range(1500)) + "[<END-OBJECT>]\r\n")
    write(root, "fuzz_message_file", "attachments-named-otherwise.pmzx", message)
    write(root, "fuzz_html", "unclosed-style-rule.html",
          "<style>p{color:red;" + "<p>x</p>" * 3000 + "}</style>" + "<p>y</p>" * 3000)
    write(root, "fuzz_html", "many-images.html", "<table><tr>" + "".join("<td><img src=i%d.png></td>" % i
                                                                    for i in range(8000)) + "</tr></table>")
    notice = ("From: MAILER-DAEMON@mx.example.org\r\nTo: returns@example.com\r\n"
              "Subject: Undelivered Mail Returned to Sender\r\nContent-Type: text/plain\r\n\r\n"
              "<gone@example.org>: host said: 550 5.1.1 User unknown\r\n\r\n")
    notice += "".join("X-Part: %d\r\nContent-Transfer-Encoding: 7bit\r\n" % i for i in range(2500))
    write(root, "fuzz_inbound_mail", "header-like-notice.eml", notice)
    lines = b"".join(b"r%d@x.it\r\n" % i for i in range(12000))
    write(root, "fuzz_text_files", "long-utf8.txt", b"\xef\xbb\xbf" + lines + b"a@b.it\xc3\nb@c.it\n")


if __name__ == "__main__":
    main(sys.argv[1])
