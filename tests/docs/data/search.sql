-- The documentation database of the tests' "docs" folder.
CREATE TABLE roles (role_id INTEGER PRIMARY KEY, rolename TEXT);
CREATE TABLE files (file_id INTEGER PRIMARY KEY, filename TEXT);
CREATE TABLE objects (object_id INTEGER PRIMARY KEY, name TEXT, file_id_ext INTEGER, validity INTEGER);
CREATE TABLE docs (doc_content TEXT, object_id_ext INTEGER, role_id_ext INTEGER);
INSERT INTO roles VALUES (1, 'vignette'), (2, 'tutorial'), (3, 'reffile'), (4, 'helpfile');
INSERT INTO files VALUES
  (1, 'intro.tyxvig.xml'), (2, 'tut1.tyxtut.xml'), (3, 'tut2.tyxtut.xml'),
  (4, 'metro.tyxref.xml'), (5, 'print.tyxref.xml'), (6, 'missing.tyxref.xml'),
  (7, 'metro.tyxhelp'), (8, 'a/b".tyxhelp'), (9, 'tut10.tyxtut.xml');
INSERT INTO objects VALUES
  (1, 'Getting Started', 1, 1), (2, 'Tutorial 1: Basics', 2, 1), (3, 'Tutorial 2: Messages', 3, 1),
  (4, 'metro', 4, 1), (5, 'print', 5, 1), (6, 'missing', 6, 1), (7, 'metro', 7, 1),
  (8, '<script>alert(1)</script>', 8, 1), (9, 'Tutorial 10: Timing', 9, 0);
INSERT INTO docs VALUES
  ('Welcome to the patching world. The rate is 100%_''x exactly.', 1, 1),
  ('Basics. The rate is 100 a''x here, and a metro keeps time.', 2, 2),
  ('Это пример текста о метрономе, который посылает сообщения через равные промежутки времени, и он работает без остановки весь день и всю ночь напролёт, пока его не выключат, а потом снова начинает считать время.', 3, 2),
  ('Output a bang at regular intervals. Metro turns on and off, on and on.', 4, 3),
  ('Print any message. A metro can drive it.', 5, 3),
  ('A metro page whose file is not there.', 6, 3),
  ('The metro help patcher.', 7, 4),
  ('A metro help with an odd name.', 8, 4),
  ('A metro tutorial that is no longer valid.', 9, 2);
